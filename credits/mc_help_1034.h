#pragma once
// The help clip: its button asks the root for the credits screen with a bubbling event.

#include "runtime/runtime.h"

namespace zl {

class mcHelp_1034 : public Clip {
 public:
  mcHelp_1034(Runtime& rt, const SymbolDef& symbol);
  void helpHandler(Event& e);
};

}  // namespace zl
