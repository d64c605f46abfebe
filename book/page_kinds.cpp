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

}  // namespace zl
