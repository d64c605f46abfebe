#pragma once
// The start button on the start-up frame, "start" and "play": the only way into the book.

#include "host/app_state.h"
#include "runtime/runtime.h"

namespace zl {

class mcPlay_2 : public Clip, protected Hosted {
 public:
  mcPlay_2(Runtime& rt, const SymbolDef& symbol, AppState& app);
  void playHandler(Event& e);
};

}  // namespace zl
