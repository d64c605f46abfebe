/*
 * Looks up headings in a table compiled in from the included rows.
 */
#include "bookmarks/page_headings.h"

#include <iterator>

namespace zl {

namespace {
constexpr std::string_view kHeadings[] = {
#include "bookmarks/page_heading_rows.inc"
};
}  // namespace

std::string_view pageHeading(int page) {
  constexpr int count = static_cast<int>(std::size(kHeadings));
  // Page 1 reads row 0; count + 1 gets an empty view.
  return page >= 1 && page <= count ? kHeadings[page - 1] : std::string_view{};
}

}  // namespace zl
