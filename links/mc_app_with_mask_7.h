#pragma once
// The more-apps strip's window: shown by the store flag, it scrolls the strip `mcApps` sideways
// under the finger with the kinetic scroller.

#include "host/app_state.h"
#include "runtime/runtime.h"
#include "runtime/scroll/scroll_area.h"

namespace zl {

class mcAppWithMask_7 : public Clip, protected Hosted {
 public:
  mcAppWithMask_7(Runtime& rt, const SymbolDef& symbol, AppState& app);
  ~mcAppWithMask_7() override;

  void setScroller1();

  double MASK_WIDTH = 750;
  double MASK_HEIGHT = 180;
  // Its pressed() is the authored pressed flag: only a release after a press on the strip
  // releases it.
  ScrollArea scroller;

 private:
  void firstFrame();
  Ref<DisplayObject> content_;
};

}  // namespace zl
