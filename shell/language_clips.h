#pragma once
// Clips with one frame per language, each labelled with the language code: they show the frame
// of the run's `lang` (host/app_state.h).

#include "host/app_state.h"
#include "runtime/runtime.h"

namespace zl {

class lblBookmarkThisPage_35 : public Clip, protected Hosted {
 public:
  lblBookmarkThisPage_35(Runtime& rt, const SymbolDef& symbol, AppState& app);
};

class bookmarkTopBorder_38 : public Clip, protected Hosted {
 public:
  bookmarkTopBorder_38(Runtime& rt, const SymbolDef& symbol, AppState& app);
};

}  // namespace zl
