#include "book/page_kinds.h"

#include <string_view>

namespace zl {

namespace {
// One letter per page, ten pages a group: F first, S still, R scrolling, C content slot, L last.
constexpr std::string_view kKinds =
    "FSSSSRRSSR"  //   1-10
    "RRRRRRSSRS"  //  11-20
    "RSSRSRCSRR"  //  21-30
    "RRRRRRSRSC"  //  31-40
    "SRCSRRRSCR"  //  41-50
    "RRRRRRCSRS"  //  51-60
    "SRRSSSSRSR"  //  61-70
    "RSRSRRRRRS"  //  71-80
    "RRRSRRSSSS"  //  81-90
    "RRRRSRRRSS"  //  91-100
    "SSRRRRRRRR"  // 101-110
    "RSSRRSSRRR"  // 111-120
    "SRSRSRSRRR"  // 121-130
    "RSSSSSSRRR"  // 131-140
    "SRRSRSRRRS"  // 141-150
    "SRSRSRSSRR"  // 151-160
    "RSRRSSSSRR"  // 161-170
    "RRRRRRL";    // 171-177
static_assert(kKinds.size() == kBookPages);
}  // namespace

std::optional<PageKind> pageKind(int page) {
  if (page < 1 || page > kBookPages) return std::nullopt;
  switch (kKinds[static_cast<size_t>(page - 1)]) {
    case 'F':
      return PageKind::First;
    case 'R':
      return PageKind::Scrolling;
    case 'C':
      return PageKind::ContentSlot;
    case 'L':
      return PageKind::Last;
    default:
      return PageKind::Still;
  }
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
