/*
 * Wires btnPlay when frame 1 runs, so that a tap halts the root's mcAbhi clip and then sends the
 * root to "main".
 */
#include "shell/mc_play_2.h"

#include "host/book_host.h"

namespace zl {

mcPlay_2::mcPlay_2(Runtime& rt, const SymbolDef& symbol, AppState& app)
    : Clip(rt, symbol), Hosted(app) {
  addFrameScript(1, [this] {
    runtime().setInputMode(InputMode::TouchPoint);
    if (DisplayObject* b = child("btnPlay"))
      b->addListener(ev::Tap, *this, "playHandler", [this](Event& e) { playHandler(e); });
    else
      runtime().log("mcPlay_2 has no btnPlay");
  });
}

void mcPlay_2::playHandler(Event&) {
  BookHost* root = app_.ROOT.get();
  // Without a root there is no timeline to move, so the tap does nothing.
  if (!root) return;
  // Sound is left alone: entering the book's first page stops it.
  if (auto* abhi = root->childAs<Clip>("mcAbhi")) abhi->stop();
  root->gotoAndStop("main");
}

}  // namespace zl
