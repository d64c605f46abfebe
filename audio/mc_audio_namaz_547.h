#pragma once
// The chained narration: waits once at frame 60 and, when its narration is over, hands over to
// the page's second recitation slot.

#include "runtime/runtime.h"

namespace zl {

class mcAudioNamaz_547 : public Clip {
 public:
  static constexpr int kWaitFrame = 60;
  static constexpr int kHandOverFrame = 14840;
  // The hand-over skips mcSound2's frame 1, whose action (a segment clip's stop) must not run.
  static constexpr int kNextStartFrame = 2;

  mcAudioNamaz_547(Runtime& rt, const SymbolDef& symbol);

  Ref<Clip> par;  // the book, taken at the hand-over
};

}  // namespace zl
