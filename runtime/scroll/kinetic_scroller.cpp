#include "runtime/scroll/kinetic_scroller.h"

#include <algorithm>
#include <cmath>

#include "runtime/runtime.h"

namespace zl {

namespace {
constexpr const char* kStepKey = "KineticScroller.step";
// A throw travels its speed times this far before it stops (about an iOS-like deceleration).
constexpr double kGlideTauMs = 325;
constexpr double kMinGlideMs = 150, kMaxGlideMs = 2500;
// Slower than this at the release (units per ms) is a placement, not a throw.
constexpr double kMinThrowSpeed = 0.05;
// Only the last stretch of the finger's path tells its speed; an older sample means it stood still.
constexpr double kVelocityWindowMs = 100;
// Past an edge the content follows the finger less and less, at most this share of the window.
constexpr double kPullShare = 0.25;
}  // namespace

KineticScroller::KineticScroller(Runtime& rt) : rt_(rt) {}

KineticScroller::~KineticScroller() = default;

void KineticScroller::setContent(DisplayObject* content) {
  if (content == content_.get()) return;
  stopMove();
  content_ = Ref<DisplayObject>(content);
  inGesture_ = engaged_ = false;
  samples_.clear();
  positionApplied_ = false;
}

void KineticScroller::setBounds(double width, double height) {
  width = std::max(0.0, width);
  height = std::max(0.0, height);
  if (width == boundWidth_ && height == boundHeight_) return;
  boundWidth_ = width;
  boundHeight_ = height;
  if (positionApplied_) moveToPosition();
}

void KineticScroller::setPosition(double percent) {
  if (!std::isfinite(percent)) {
    rt_.log("scroller position is not a number; kept at " + std::to_string(percent_));
    return;
  }
  if (positionApplied_ && percent == percent_) return;
  percent_ = percent;
  positionApplied_ = true;
  moveToPosition();
}

void KineticScroller::moveToPosition() {
  if (!content_) return;
  double target = -percent_ * overflow() / 100.0;
  if (target == offset()) return;
  animate(target, durationMs_, ease_);
}

double KineticScroller::offset() const {
  DisplayObject* c = content_.get();
  if (!c) return 0;
  return axis_ == Axis::Vertical ? c->y() : c->x();
}

void KineticScroller::setOffset(double v) {
  DisplayObject* c = content_.get();
  if (!c) return;
  if (axis_ == Axis::Vertical)
    c->setY(v);
  else
    c->setX(v);
  if (onMove_) onMove_();
}

double KineticScroller::overflow() const {
  DisplayObject* c = content_.get();
  if (!c) return 0;
  Rect b = c->subtreeBounds();  // parent units, the content's own offset included
  double extent = axis_ == Axis::Vertical ? b.y + b.height - c->y() : b.x + b.width - c->x();
  return std::max(0.0, extent - bound());
}

double KineticScroller::pullLimit() const { return std::max(1.0, bound() * kPullShare); }

double KineticScroller::shaped(double raw, double ov) const {
  if (raw <= 0 && raw >= -ov) return raw;
  if (!pullPastEdges_) return std::clamp(raw, -ov, 0.0);
  double limit = pullLimit();
  auto give = [limit](double past) { return limit * past / (past + limit); };
  return raw > 0 ? give(raw) : -ov - give(-ov - raw);
}

double KineticScroller::unshaped(double shown, double ov) const {
  if (shown <= 0 && shown >= -ov) return shown;
  if (!pullPastEdges_) return std::clamp(shown, -ov, 0.0);
  double limit = pullLimit();
  auto take = [limit](double given) {
    given = std::min(given, limit * 0.999);
    return limit * given / (limit - given);
  };
  return shown > 0 ? take(shown) : -ov - take(-ov - shown);
}

void KineticScroller::drag(Point stagePoint) {
  if (!content_) return;
  double at = along(stagePoint);
  double now = rt_.now();
  if (!std::isfinite(at)) return;
  if (!inGesture_) {
    // A finger that lands on a gliding content catches it where it is.
    stopMove();
    inGesture_ = true;
    engaged_ = false;
    startAt_ = at;
    gestureOverflow_ = overflow();
    rawStart_ = unshaped(offset(), gestureOverflow_);
    samples_.clear();
    samples_.push_back({now, at});
    return;
  }
  samples_.push_back({now, at});
  while (samples_.size() > 32) samples_.pop_front();
  if (!engaged_) {
    if (std::abs(at - startAt_) < holdArea_) return;
    engaged_ = true;
  }
  if (gestureOverflow_ <= 0) return;  // a content that fits its window does not move
  setOffset(shaped(rawStart_ + (at - startAt_), gestureOverflow_));
}

double KineticScroller::velocity() const {
  if (samples_.size() < 2) return 0;
  double now = rt_.now();
  const Sample& last = samples_.back();
  if (now - last.time > kVelocityWindowMs) return 0;
  const Sample* first = &samples_[samples_.size() - 2];
  for (auto it = samples_.rbegin(); it != samples_.rend(); ++it) {
    if (last.time - it->time > kVelocityWindowMs) break;
    first = &*it;
  }
  if (first == &last) first = &samples_[samples_.size() - 2];
  double dt = last.time - first->time;
  return dt > 0 ? (last.at - first->at) / dt : 0;
}

void KineticScroller::release() {
  if (!inGesture_ || !engaged_) {
    inGesture_ = engaged_ = false;
    if (!anim_.active) settle();
    return;
  }
  inGesture_ = engaged_ = false;
  double v = velocity();
  samples_.clear();
  double ov = overflow();
  double off = offset();
  if (off > 0 || off < -ov || std::abs(v) < kMinThrowSpeed) {
    settle();
    return;
  }
  double to = std::clamp(off + v * kGlideTauMs, -ov, 0.0);
  double distance = to - off;
  if (std::abs(distance) < 0.5) return;
  // The glide starts at the finger's speed and slows to rest; stopped short by an edge it is
  // shorter, so it still lands softly.
  double ms = std::clamp(kEaseOutExpoStartSlope * distance / v, kMinGlideMs, kMaxGlideMs);
  animate(to, ms, easeOutExpo);
}

bool KineticScroller::scrollBy(double units) {
  if (!content_ || inGesture_ || !std::isfinite(units) || units == 0) return false;
  const double ov = overflow();
  // Repeated keys add up: each goes on from where the last was headed.
  const double from = std::clamp(anim_.active ? anim_.to : offset(), -ov, 0.0);
  const double to = std::clamp(from - units, -ov, 0.0);
  if (std::abs(to - from) < 0.5) return false;
  animate(to, durationMs_, ease_);
  return true;
}

void KineticScroller::settle() {
  if (!content_) return;
  double off = offset();
  double to = std::clamp(off, -overflow(), 0.0);
  if (to != off) animate(to, durationMs_, ease_);
}

void KineticScroller::animate(double to, double durationMs, Ease ease) {
  if (durationMs <= 0) {
    stopMove();
    setOffset(to);
    return;
  }
  anim_ = {true, offset(), to, rt_.now(), durationMs, ease ? ease : easeOutExpo};
  rt_.addAnimator(*this, kStepKey, [this] { step(); });
}

void KineticScroller::step() {
  if (!anim_.active) return;
  if (!content_) {
    stopMove();
    return;
  }
  double t = (rt_.now() - anim_.start) / anim_.duration;
  if (t >= 1) {
    double to = anim_.to;
    stopMove();
    setOffset(to);
    return;
  }
  setOffset(anim_.from + (anim_.to - anim_.from) * anim_.ease(std::max(0.0, t)));
}

void KineticScroller::stopMove() {
  if (!anim_.active) return;
  anim_.active = false;
  rt_.removeAnimator(*this, kStepKey);
}

}  // namespace zl
