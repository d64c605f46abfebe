#include "shell/mc_play_2.h"

#include "shell/zelvaro.h"

namespace zl {

mcPlay_2::mcPlay_2(Runtime& rt, const SymbolDef& symbol) : Clip(rt, symbol) {
  addFrameScript(1, [this] {
    runtime().setInputMode(InputMode::TouchPoint);
    if (DisplayObject* b = child("btnPlay"))
      b->addListener(ev::Tap, *this, "playHandler", [this](Event& e) { playHandler(e); });
    else
      runtime().log("mcPlay_2 has no btnPlay");
  });
}

void mcPlay_2::playHandler(Event&) {
  Zelvaro* root = Zelvaro::ROOT.get();
  if (!root) return;
  // Sound is left alone: entering the book's first page stops it.
  if (auto* abhi = root->childAs<Clip>("mcAbhi")) abhi->stop();
  root->gotoAndStop("main");
}

}  // namespace zl
