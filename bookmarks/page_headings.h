#pragma once
// Each page's heading as its page source gives it, for the rows of the bookmark list.

#include <string_view>

namespace zl {

// The heading of page 1..N; empty for a page the table does not hold.
std::string_view pageHeading(int page);

}  // namespace zl
