#pragma once
// The more-apps strip: loads the list of the maker's applications from the bundle and builds one
// item per sound row, side by side, 10 apart. A press and release on an item less than 100 units
// apart sideways opens its address; a longer drag only scrolls.

#include <string>

#include "links/app_list.h"
#include "runtime/runtime.h"

namespace zl {

class AppIcon;

class mcApps_9 : public Clip {
 public:
  static constexpr double kGap = 10;
  static constexpr double kDragLimit = 100;

  mcApps_9(Runtime& rt, const SymbolDef& symbol);

  void xmlLoaded(const std::string& text);
  void xml_IO_Loaded();
  void appDownHandler(Event& e);
  void appUpHandler(AppIcon& item, Event& e);

  int totalObjects = 0;
  int _xx = 0;

 private:
  void firstFrame();
  void addItem(const AppEntry& app, double& x);
};

}  // namespace zl
