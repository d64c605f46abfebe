/*
 * Reads one boolean from a JSON file in the install directory into the app state, with each failed
 * check logging or warning and returning early.
 */
#include "shell/bundle_settings.h"

#include "runtime/document/json_text.h"
#include "runtime/services/folder_file.h"
#include "runtime/services/warning.h"

namespace zl {

namespace {
constexpr const char* kFile = "settings.json";
constexpr const char* kStoreKey = "isGooglePlayStore";
}  // namespace

void loadBundleSettings(Runtime& rt, AppState& app) {
  // Set before any reading, so every early return below leaves the default in place.
  app.isGooglePlayStore = true;
  FolderRead file = readFolderFile(rt.services().installDir, kFile, kMaxTextBytes);
  if (!file.bytes) {
    if (file.missing) {
      rt.log(std::string(kFile) + ": missing from the bundle; the store build is assumed");
    } else {
      // Not a file the bundle may hold (a folder, a FIFO, a link out of it): worth a warning.
      warn("the settings " + file.path + " " + file.problem + "; the store build is assumed");
    }
    return;
  }
  // Stays empty when parsing throws, so malformed text and a valid non-object such as `[]` share
  // the report below.
  std::optional<nlohmann::json> j;
  try {
    j = parseJsonText(*file.bytes);
  } catch (const JsonTextError&) {
  }
  if (!j || !j->is_object()) {
    rt.log(std::string(kFile) + ": not a JSON object; the store build is assumed");
    return;
  }
  auto it = j->find(kStoreKey);
  // Only a JSON boolean passes: `"false"` or 0 is refused, since get<bool>() would throw on them.
  if (it == j->end() || !it->is_boolean()) {
    rt.log(std::string(kFile) + ": " + kStoreKey +
           " must be true or false; the store build is assumed");
    return;
  }
  app.isGooglePlayStore = it->get<bool>();
}

}  // namespace zl
