#include "shell/language_clips.h"

namespace zl {

namespace {
// A clip without the language's frame stays on its first, stopped, rather than playing through
// its languages.
void showLanguage(Clip& c, const std::string& lang) {
  if (!c.hasLabel(lang)) {
    c.runtime().log(c.className() + " has no frame labelled \"" + lang + "\"");
    c.stop();
    return;
  }
  c.gotoAndStop(lang);
}
}  // namespace

lblBookmarkThisPage_35::lblBookmarkThisPage_35(Runtime& rt, const SymbolDef& symbol, AppState& app)
    : Clip(rt, symbol), Hosted(app) {
  addFrameScript(1, [this] { showLanguage(*this, app_.lang); });
}

bookmarkTopBorder_38::bookmarkTopBorder_38(Runtime& rt, const SymbolDef& symbol, AppState& app)
    : Clip(rt, symbol), Hosted(app) {
  addFrameScript(1, [this] {
    stop();
    showLanguage(*this, app_.lang);
  });
}

}  // namespace zl
