#include "shell/language_clips.h"

#include "shell/zelvaro.h"

namespace zl {

namespace {
// A clip without the language's frame stays on its first, stopped, rather than playing through
// its languages.
void showLanguage(Clip& c) {
  if (!c.hasLabel(Zelvaro::lang)) {
    c.runtime().log(c.className() + " has no frame labelled \"" + Zelvaro::lang + "\"");
    c.stop();
    return;
  }
  c.gotoAndStop(Zelvaro::lang);
}
}  // namespace

lblBookmarkThisPage_35::lblBookmarkThisPage_35(Runtime& rt, const SymbolDef& symbol)
    : Clip(rt, symbol) {
  addFrameScript(1, [this] { showLanguage(*this); });
}

bookmarkTopBorder_38::bookmarkTopBorder_38(Runtime& rt, const SymbolDef& symbol)
    : Clip(rt, symbol) {
  addFrameScript(1, [this] {
    stop();
    showLanguage(*this);
  });
}

}  // namespace zl
