#include "book/page_kinds.h"

#include <iterator>

namespace zl {

namespace {
// Page n's kind at index n-1, generated from the page sources' `kind` fields.
constexpr PageKind kKinds[] = {
#include "book/page_kind_rows.inc"
};
}  // namespace

int bookPages() { return static_cast<int>(std::size(kKinds)); }

std::optional<PageKind> pageKind(int page) {
  if (page < 1 || page > bookPages()) return std::nullopt;
  return kKinds[page - 1];
}

const char* pageKindName(PageKind k) {
  switch (k) {
    case PageKind::First:
      return "first page";
    case PageKind::Still:
      return "still page";
    case PageKind::Scrolling:
      return "scrolling page";
    case PageKind::ContentSlot:
      return "content-slot page";
    case PageKind::Last:
      return "last page";
  }
  return "still page";
}

}  // namespace zl
