#pragma once
// The bank-details popup: authored details only; a tap anywhere on it hides it.

#include "runtime/runtime.h"

namespace zl {

class mcBankDetails_1031 : public Clip {
 public:
  mcBankDetails_1031(Runtime& rt, const SymbolDef& symbol);
  void closeHandler(Event& e);
};

}  // namespace zl
