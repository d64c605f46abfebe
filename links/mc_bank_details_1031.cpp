/*
 * Hides the popup on a tap; the listener and input mode are set when frame 1 runs, not at
 * construction.
 */
#include "links/mc_bank_details_1031.h"

namespace zl {

mcBankDetails_1031::mcBankDetails_1031(Runtime& rt, const SymbolDef& symbol) : Clip(rt, symbol) {
  addFrameScript(1, [this] {
    runtime().setInputMode(InputMode::TouchPoint);
    addListener(ev::Tap, *this, "closeHandler", [this](Event& e) { closeHandler(e); });
  });
}

void mcBankDetails_1031::closeHandler(Event&) { setVisible(false); }

}  // namespace zl
