#pragma once
// Clips with one frame per language, each labelled with the language code: they show the frame
// of Zelvaro::lang.

#include "runtime/runtime.h"

namespace zl {

class lblBookmarkThisPage_35 : public Clip {
 public:
  lblBookmarkThisPage_35(Runtime& rt, const SymbolDef& symbol);
};

class bookmarkTopBorder_38 : public Clip {
 public:
  bookmarkTopBorder_38(Runtime& rt, const SymbolDef& symbol);
};

}  // namespace zl
