#pragma once
// The more-apps strip's window: shown by the store flag, it scrolls the strip `mcApps` sideways
// under the finger with the kinetic scroller.

#include <memory>

#include "runtime/runtime.h"
#include "runtime/scroll/kinetic_scroller.h"

namespace zl {

class mcAppWithMask_7 : public Clip {
 public:
  mcAppWithMask_7(Runtime& rt, const SymbolDef& symbol);
  ~mcAppWithMask_7() override;

  void setScroller1();
  void onTouch1Down(Event& e);
  void onTouch1Move(Event& e);
  void onTouch1Up(Event& e);

  double MASK_WIDTH = 750;
  double MASK_HEIGHT = 158;
  bool pressed = false;
  std::unique_ptr<KineticScroller> scroller;

 private:
  void firstFrame();
  Ref<DisplayObject> content_;
};

}  // namespace zl
