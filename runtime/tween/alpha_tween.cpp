/*
 * Runs one fade at a time: start records the endpoints and the clock and registers step, which
 * sets the alpha from elapsed time until the duration is up, then unregisters and posts the
 * completion.
 */
#include "runtime/tween/alpha_tween.h"

#include "runtime/runtime.h"

namespace zl {

namespace {
constexpr const char* kAnimatorKey = "alphaTween";
}

AlphaTween::~AlphaTween() { rt_.removeAnimator(*this, kAnimatorKey); }

void AlphaTween::start(DisplayObject& target, double to, double ms, Ease ease,
                       std::function<void()> done) {
  target_ = Ref<DisplayObject>(&target);
  from_ = target.alpha();
  to_ = to;
  start_ = rt_.now();
  // Zero or less makes step take t as 1, ending the fade on its first step.
  duration_ = ms > 0 ? ms : 0;
  ease_ = ease ? ease : easeLinear;
  done_ = std::move(done);
  running_ = true;
  rt_.addAnimator(*this, kAnimatorKey, [this] { step(); });
}

void AlphaTween::step() {
  if (!running_) return;
  DisplayObject* target = target_.get();
  if (!target) {
    running_ = false;
    rt_.removeAnimator(*this, kAnimatorKey);
    return;
  }
  const double t = duration_ > 0 ? (rt_.now() - start_) / duration_ : 1;
  target->setAlpha(from_ + (to_ - from_) * ease_(t));  // setAlpha keeps it within 0..1
  if (t < 1) return;
  running_ = false;
  rt_.removeAnimator(*this, kAnimatorKey);
  // Between frames, so the completion may remove the target (and this fade with it).
  if (done_) rt_.post(*this, std::move(done_));
  // A moved-from std::function has an unspecified state, so it is emptied explicitly.
  done_ = nullptr;
}

}  // namespace zl
