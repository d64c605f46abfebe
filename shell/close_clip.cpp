/*
 * Wires the click from frame 1's script; the handler ignores the event and calls the runtime's
 * exit.
 */
#include "shell/close_clip.h"

namespace zl {

CloseClip_14::CloseClip_14(Runtime& rt, const SymbolDef& symbol) : Clip(rt, symbol) {
  addFrameScript(1, [this] {
    addListener(ev::Click, *this, "closeHnadler", [this](Event& e) { closeHnadler(e); });
  });
}

void CloseClip_14::closeHnadler(Event&) { runtime().exit(); }

}  // namespace zl
