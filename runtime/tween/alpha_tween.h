#pragma once
// Fades an element's alpha by the clock: from the alpha it has when the fade starts to a target,
// over a duration with an ease, then one completion call. A new fade replaces the one under way
// (its completion never comes). Runs as the runtime's animator, so in a window it moves at the
// display's rate; it dies with its owner, and stops when its target is gone.

#include <functional>

#include "runtime/core/lifetime.h"
#include "runtime/display/display_object.h"
#include "runtime/scroll/ease.h"

namespace zl {

class Runtime;

class AlphaTween : public Lifetime {
 public:
  explicit AlphaTween(Runtime& rt) : rt_(rt) {}
  ~AlphaTween() override;

  void start(DisplayObject& target, double to, double ms, Ease ease, std::function<void()> done);
  bool running() const { return running_; }
  // Where the fade stands at the runtime's clock; the animator calls it.
  void step();

 private:
  Runtime& rt_;
  Ref<DisplayObject> target_;
  double from_ = 0, to_ = 0, start_ = 0, duration_ = 0;
  Ease ease_ = easeLinear;
  std::function<void()> done_;
  bool running_ = false;
};

}  // namespace zl
