#pragma once
// The in-clip player: Play and Pause for the clip it sits in, with a speaker that moves only
// while that clip plays. It stops no other sound.

#include "runtime/runtime.h"

namespace zl {

class mcPlayer_153 : public Clip {
 public:
  mcPlayer_153(Runtime& rt, const SymbolDef& symbol);
  void playHandler(Event& e);
  void pauseHandler(Event& e);

 private:
  void followHost();
};

}  // namespace zl
