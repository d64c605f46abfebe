/*
 * Wires the help button on the clip's first frame, if it exists; a tap becomes a bubbling event,
 * so the clip needs no reference to its receiver.
 */
#include "credits/mc_help_1034.h"

#include "host/const.h"

namespace zl {

mcHelp_1034::mcHelp_1034(Runtime& rt, const SymbolDef& symbol) : Clip(rt, symbol) {
  addFrameScript(1, [this] {
    runtime().setInputMode(InputMode::TouchPoint);
    if (DisplayObject* help = child("btnHelp"))
      help->addListener(ev::Tap, *this, "helpHandler", [this](Event& e) { helpHandler(e); });
  });
}

void mcHelp_1034::helpHandler(Event&) {
  Event ask(Const::GO_TO_CREDITS, true, true);
  dispatch(ask);
}

}  // namespace zl
