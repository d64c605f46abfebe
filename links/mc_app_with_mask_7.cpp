/*
 * The frame 1 script sets visibility from a store flag, looks up the `mcApps` child and arms the
 * horizontal scroller with it and a window 750 wide.
 */
#include "links/mc_app_with_mask_7.h"

#include "host/const.h"

namespace zl {

namespace {
constexpr double kStartPercent = 25;
}  // namespace

mcAppWithMask_7::mcAppWithMask_7(Runtime& rt, const SymbolDef& symbol, AppState& app)
    : Clip(rt, symbol),
      Hosted(app),
      scroller(rt, ScrollArea::Axis::Horizontal, ScrollArea::Release::AfterPress) {
  addFrameScript(1, [this] { firstFrame(); });
}

mcAppWithMask_7::~mcAppWithMask_7() = default;

void mcAppWithMask_7::firstFrame() {
  setVisible(app_.isGooglePlayStore);
  MASK_WIDTH = 750;
  MASK_HEIGHT = 180;
  scroller.clearPress();
  content_ = Ref<DisplayObject>(child("mcApps"));
  // Comes last because it reads both MASK_WIDTH and content_, set above.
  setScroller1();
}

void mcAppWithMask_7::setScroller1() {
  // No bound height: only the width matters sideways.
  scroller.arm(content_.get(), MASK_WIDTH, 0, kStartPercent);
}

}  // namespace zl
