#pragma once
// One item of the more-apps strip: the icon clip `mcIcons`, the title `txtLabel` and the
// background `mcBg`, with the address it opens.

#include <string>

#include "runtime/runtime.h"

namespace zl {

class AppIcon : public Clip {
 public:
  AppIcon(Runtime& rt, const SymbolDef& symbol) : Clip(rt, symbol) {}
  std::string app_url, app_type;
};

// An item's geometry from its title's measured width: the item is as wide as its label (the
// text's width plus 5, at least 120) and the 120-wide icon is centred over it.
struct AppItemLayout {
  double width, labelX, iconX;
};
AppItemLayout appItemLayout(double titleWidth);

}  // namespace zl
