/*
 * Sends a request for silence to the root when there is one, and flattens the shared state to JSON
 * for the driver's dump.
 */
#include "host/app_state.h"

#include "host/book_host.h"

namespace zl {

void AppState::stopAllSounds() {
  if (BookHost* root = ROOT.get()) {
    root->stopAllSounds();
    return;
  }
  if (sndChannel) sndChannel->stop();
}

nlohmann::json AppState::forDump() const {
  nlohmann::json marks = nlohmann::json::array();
  for (bool b : arrBookMe) marks.push_back(b);
  // creditWindow is written only as set or not.
  return {{"FRAME_STR", FRAME_STR},
          {"LOOPING", LOOPING},
          {"lang", lang},
          {"creditWindow", static_cast<bool>(creditWindow)},
          {"arrBookMe", marks}};
}

}  // namespace zl
