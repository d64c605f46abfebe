/*
 * Drives a sideways kinetic scroller from pointer events: a press on the strip starts a drag,
 * moves feed it, and a release ends it. The pressed flag ties the handlers together, so a move or
 * release without a press does nothing. The first frame finds the strip and builds the scroller.
 */
#include "links/mc_app_with_mask_7.h"

#include "shell/const.h"

namespace zl {

namespace {
constexpr double kGlideMs = 500;
constexpr double kHoldArea = 10;
constexpr double kStartPercent = 25;

Point stagePoint(Event& e) {
  auto* p = dynamic_cast<PointerEvent*>(&e);
  return p ? Point{p->stageX, p->stageY} : Point{};
}
}  // namespace

mcAppWithMask_7::mcAppWithMask_7(Runtime& rt, const SymbolDef& symbol) : Clip(rt, symbol) {
  addFrameScript(1, [this] { firstFrame(); });
}

mcAppWithMask_7::~mcAppWithMask_7() = default;

void mcAppWithMask_7::firstFrame() {
  setVisible(Const::isGooglePlayStore);
  MASK_WIDTH = 750;
  MASK_HEIGHT = 158;
  pressed = false;
  content_ = Ref<DisplayObject>(child("mcApps"));
  setScroller1();
}

void mcAppWithMask_7::setScroller1() {
  DisplayObject* apps = content_.get();
  if (!apps) return;
  apps->addListener(ev::PointerDown, *this, "onTouch1Down", [this](Event& e) { onTouch1Down(e); });
  apps->addListener(ev::PointerMove, *this, "onTouch1Move", [this](Event& e) { onTouch1Move(e); });
  // Heard on the stage, since the finger may have left the strip when it lifts, and pressed would
  // then stay true.
  runtime().stage().addListener(ev::PointerUp, *this, "onTouch1Up",
                                [this](Event& e) { onTouch1Up(e); });
  // Entering the frame again keeps the existing scroller, so the start position is applied only
  // once.
  if (scroller) return;
  scroller = std::make_unique<KineticScroller>(runtime());
  KineticScroller& s = *scroller;
  s.setBounds(MASK_WIDTH, 0);  // no bound height: only the width matters sideways
  s.setContent(apps);
  s.setAxis(KineticScroller::Axis::Horizontal);
  s.setEase(easeOutExpo);
  s.setDuration(kGlideMs);
  s.setHoldArea(kHoldArea);
  s.setPullPastEdges(true);
  s.setPosition(kStartPercent);
}

void mcAppWithMask_7::onTouch1Down(Event& e) {
  // A second press during a drag is ignored, so it cannot restart the drag.
  if (pressed || !scroller) return;
  scroller->drag(stagePoint(e));
  pressed = true;
}

void mcAppWithMask_7::onTouch1Move(Event& e) {
  if (pressed && scroller) scroller->drag(stagePoint(e));
}

void mcAppWithMask_7::onTouch1Up(Event&) {
  if (!pressed) return;
  if (scroller) scroller->release();
  pressed = false;
}

}  // namespace zl
