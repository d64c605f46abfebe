#pragma once
// A content that scrolls under the finger inside a fixed window: owns its kinetic scroller and
// wires it to the pointer. A press on the armed content begins a drag, moves over it go on with
// the drag and a release anywhere on the stage ends it. The ease, the duration, the hold area and
// the pull past the edges are the same for every scrolling part of the app, so they are set here.

#include <functional>
#include <memory>

#include "runtime/core/lifetime.h"
#include "runtime/scroll/kinetic_scroller.h"

namespace zl {

class Runtime;

class ScrollArea : public Lifetime {
 public:
  using Axis = KineticScroller::Axis;
  static constexpr double kDurationMs = 500;
  static constexpr double kHoldArea = 10;

  // Which releases on the stage release the scroller: every one, so a release without a drag
  // also brings the content back within its bounds, or only one that ends a press on it.
  enum class Release { Every, AfterPress };

  ScrollArea(Runtime& rt, Axis axis, Release release);
  ~ScrollArea() override;

  // Makes `content` the one that scrolls, in a window `width` by `height`, and moves it to
  // `startPercent` of its overflow. The listeners are keyed: arming again adds none, and a
  // content armed before keeps its own but no longer scrolls. The scroller is made at the first
  // arming and then reused.
  void arm(DisplayObject* content, double width, double height, double startPercent = 0);

  // Null until the first arming.
  KineticScroller* kinetic() const { return scroller_.get(); }
  DisplayObject* content() const { return scroller_ ? scroller_->content() : nullptr; }
  // A press on the armed content is under way.
  bool pressed() const { return pressed_; }
  // Forgets the press without ending the drag: the next release on the stage still ends it.
  void clearPress() { pressed_ = false; }
  // Told after a press on the armed content has begun a drag.
  void setOnPress(std::function<void()> fn) { onPress_ = std::move(fn); }
  // Told after every change of the content's offset.
  void setOnMove(std::function<void()> fn);
  // Moves the armed content `units` further (keys and the wheel); false when nothing moves.
  bool scrollBy(double units);

  void onTouchDown(Event& e);
  void onTouchMove(Event& e);
  void onTouchUp(Event& e);

 private:
  Runtime& rt_;
  Axis axis_;
  Release release_;
  std::unique_ptr<KineticScroller> scroller_;
  bool pressed_ = false;
  std::function<void()> onPress_, onMove_;
};

}  // namespace zl
