/*
 * Sizes one strip item from its title.
 */
#include "links/app_icon.h"

#include <algorithm>

#include "links/mc_icon_1049.h"

namespace zl {

namespace {
constexpr double kLabelPadding = 5;
}

AppItemLayout appItemLayout(double titleWidth) {
  // A title 100 wide gives width 120 and icon at 0; one 155 wide gives 160 and 20.
  const double w = std::max(mcIcon_1049::kSize, titleWidth + kLabelPadding);
  return {w, 0, (w - mcIcon_1049::kSize) / 2};
}

}  // namespace zl
