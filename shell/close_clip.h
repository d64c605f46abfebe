#pragma once
// The close clip: a click ends the application at once, without asking.

#include "runtime/runtime.h"

namespace zl {

class CloseClip_14 : public Clip {
 public:
  CloseClip_14(Runtime& rt, const SymbolDef& symbol);
  void closeHnadler(Event& e);
};

}  // namespace zl
