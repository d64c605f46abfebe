#pragma once
// The application's shared state: one per run, owned by the root (shell/zelvaro.h) and handed to
// every class that needs it by its factory (host/host_link.h). The members keep the authored
// names of the statics they once were (docs/names.md), misspellings and capitals included.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "runtime/runtime.h"

namespace zl {

class BookHost;

struct AppState {
  Ref<BookHost> ROOT;       // the display root, once it is built
  Ref<BookHost> THIS;       // the same object
  Ref<Clip> creditWindow;   // the credits screen while it is open
  std::string lang = "ur";  // the frame label of the language-labelled clips
  std::shared_ptr<SoundChannel> sndChannel = SoundModel::silentChannel();  // a title's voice
  std::string FRAME_STR = "_1";       // the recitation line chosen for repeating
  bool LOOPING = true;                // whether the chosen line repeats
  LocalStore* so_Bookmark = nullptr;  // the bookmarks' store, once the bookmark clip opened it
  std::vector<bool> arrBookMe;        // a flag per page, plus entry 0 of none
  // The build distributed through the store: store links and the more-apps strip show, the
  // donation buttons hide. The bundle's settings.json says; true where it does not.
  bool isGooglePlayStore = true;
  std::string SYSTEM_TOUCH_MODE;  // the touch source's name; empty: the default

  // The one stop of all sound: the root's, or the title channel alone while there is no root.
  void stopAllSounds();
  // What the driver's dump shows under "statics".
  nlohmann::json forDump() const;
};

// A class handed its run's state by its factory (host/hosted_classes.h).
class Hosted {
 protected:
  explicit Hosted(AppState& app) : app_(app) {}
  AppState& app_;
};

}  // namespace zl
