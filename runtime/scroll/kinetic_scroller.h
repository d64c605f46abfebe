#pragma once
// Moves one content element along one axis inside a fixed window: it follows a dragging finger
// once the finger has left the hold area, glides on after the release and comes to rest with the
// content's offset between minus the overflow and 0. Time-based: it moves at every clock step.

#include <deque>
#include <functional>

#include "runtime/core/lifetime.h"
#include "runtime/display/display_object.h"
#include "runtime/scroll/ease.h"

namespace zl {

class Runtime;

class KineticScroller : public Lifetime {
 public:
  enum class Axis { Vertical, Horizontal };

  explicit KineticScroller(Runtime& rt);
  ~KineticScroller() override;

  // Settings. A new content forgets the gesture, any move under way and the position applied.
  void setContent(DisplayObject* content);
  DisplayObject* content() const { return content_.get(); }
  void setBounds(double width, double height);  // a changed bound moves to the position again
  void setAxis(Axis axis) { axis_ = axis; }
  void setEase(Ease ease) { ease_ = ease ? ease : easeOutExpo; }
  void setDuration(double ms) { durationMs_ = ms < 0 ? 0 : ms; }
  void setHoldArea(double units) { holdArea_ = units < 0 ? 0 : units; }
  void setPullPastEdges(bool on) { pullPastEdges_ = on; }
  // Moves, over the duration with the ease, to minus percent of the overflow; the same value
  // again for the same content moves nothing.
  void setPosition(double percent);

  // The first drag after construction or after a release begins a gesture at that stage point.
  void drag(Point stagePoint);
  // Ends the gesture: glides on in the direction of the last movement and rests within bounds.
  void release();
  // Moves, over the duration with the ease, `units` further along (> 0 towards the content's
  // end), from where a move under way is headed, and rests within bounds: keys and the wheel.
  // False when the content is already at that end (or fits, or a finger holds it): nothing moves.
  bool scrollBy(double units);
  // Told after every change of the content's offset, by a drag, a glide or a move.
  void setOnMove(std::function<void()> fn) { onMove_ = std::move(fn); }

  // The content's offset along the axis (its x or y) and how far it may scroll.
  double offset() const;
  // The content's extent along the axis from its origin, less the bound; 0 when it fits.
  double overflow() const;
  bool dragging() const { return inGesture_; }
  bool moving() const { return anim_.active; }

  // Advances a move under way to the runtime's clock; runs as the runtime's animator.
  void step();

 private:
  struct Sample {
    double time, at;
  };
  struct Move {
    bool active = false;
    double from = 0, to = 0, start = 0, duration = 0;
    Ease ease = easeOutExpo;
  };
  double along(Point p) const { return axis_ == Axis::Vertical ? p.y : p.x; }
  double bound() const { return axis_ == Axis::Vertical ? boundHeight_ : boundWidth_; }
  void setOffset(double v);
  double pullLimit() const;
  double shaped(double raw, double ov) const;  // past an edge, the content gives less and less
  double unshaped(double shown, double ov) const;
  double velocity() const;  // units per ms along the axis, 0 when held still
  void animate(double to, double durationMs, Ease ease);
  void settle();
  void moveToPosition();
  void stopMove();

  Runtime& rt_;
  Ref<DisplayObject> content_;
  double boundWidth_ = 0, boundHeight_ = 0;
  Axis axis_ = Axis::Vertical;
  Ease ease_ = easeOutExpo;
  double durationMs_ = 500;
  double holdArea_ = 10;
  bool pullPastEdges_ = true;
  double percent_ = 0;
  bool positionApplied_ = false;

  bool inGesture_ = false, engaged_ = false;
  double startAt_ = 0, rawStart_ = 0, gestureOverflow_ = 0;
  std::deque<Sample> samples_;
  Move anim_;
  std::function<void()> onMove_;
};

}  // namespace zl
