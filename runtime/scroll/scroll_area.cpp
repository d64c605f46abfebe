/*
 * Turns pointer events on one content element into drags of a kinetic scroller. Arming attaches
 * the listeners, makes the scroller if there is none yet and configures it. A press then sets the
 * flag that lets moves through, and a release on the stage ends the drag and clears it.
 */
#include "runtime/scroll/scroll_area.h"

#include "runtime/runtime.h"

namespace zl {

namespace {
// The origin for an event that is not a pointer event.
Point stagePointOf(const Event& e) {
  if (auto* p = dynamic_cast<const PointerEvent*>(&e)) return {p->stageX, p->stageY};
  return {};
}
}  // namespace

ScrollArea::ScrollArea(Runtime& rt, Axis axis, Release release)
    : rt_(rt), axis_(axis), release_(release) {}

ScrollArea::~ScrollArea() = default;

void ScrollArea::arm(DisplayObject* content, double width, double height, double startPercent) {
  if (!content) return;
  content->addListener(ev::PointerDown, *this, "onTouchDown", [this](Event& e) { onTouchDown(e); });
  content->addListener(ev::PointerMove, *this, "onTouchMove", [this](Event& e) { onTouchMove(e); });
  rt_.stage().addListener(ev::PointerUp, *this, "onTouchUp", [this](Event& e) { onTouchUp(e); });
  if (!scroller_) {
    scroller_ = std::make_unique<KineticScroller>(rt_);
    scroller_->setOnMove(onMove_);
  }
  // A new content must be set first: it drops the applied position, so setBounds starts no move.
  // The position comes last because its move uses the axis, ease and duration: 50 percent of an
  // overflow of 400 heads for offset -200.
  KineticScroller& s = *scroller_;
  s.setContent(content);
  s.setBounds(width, height);
  s.setAxis(axis_);
  s.setEase(easeOutExpo);
  s.setDuration(kDurationMs);
  s.setHoldArea(kHoldArea);
  s.setPullPastEdges(true);
  s.setPosition(startPercent);
}

void ScrollArea::setOnMove(std::function<void()> fn) {
  onMove_ = std::move(fn);
  if (scroller_) scroller_->setOnMove(onMove_);
}

bool ScrollArea::scrollBy(double units) { return scroller_ && scroller_->scrollBy(units); }

void ScrollArea::onTouchDown(Event& e) {
  // A second press during the first is ignored, as is one on a content armed earlier, whose
  // listeners stay attached.
  if (pressed_ || !scroller_ || e.currentTarget() != scroller_->content()) return;
  scroller_->drag(stagePointOf(e));
  pressed_ = true;
  if (onPress_) onPress_();
}

void ScrollArea::onTouchMove(Event& e) {
  if (!pressed_ || !scroller_ || e.currentTarget() != scroller_->content()) return;
  scroller_->drag(stagePointOf(e));
}

void ScrollArea::onTouchUp(Event&) {
  if (!scroller_ || (release_ == Release::AfterPress && !pressed_)) return;
  scroller_->release();
  pressed_ = false;
}

}  // namespace zl
