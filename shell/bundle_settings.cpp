/*
 * Sets the flag to true first and overwrites it only on the last line, so each early return leaves
 * the store build in force after logging its cause.
 */
#include "shell/bundle_settings.h"

#include <filesystem>
#include <fstream>

#include "shell/const.h"

namespace zl {

namespace {
constexpr const char* kFile = "settings.json";
constexpr const char* kStoreKey = "isGooglePlayStore";
}  // namespace

void loadBundleSettings(Runtime& rt) {
  Const::isGooglePlayStore = true;
  const std::string& dir = rt.services().installDir;
  const std::filesystem::path path = std::filesystem::path(dir) / kFile;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    rt.log(std::string(kFile) + ": missing from the bundle; the store build is assumed");
    return;
  }
  // The false argument turns parse exceptions off: bad text gives a discarded value, tested next,
  // instead of a throw.
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    rt.log(std::string(kFile) + ": not a JSON object; the store build is assumed");
    return;
  }
  auto it = j.find(kStoreKey);
  if (it == j.end() || !it->is_boolean()) {
    rt.log(std::string(kFile) + ": " + kStoreKey +
           " must be true or false; the store build is assumed");
    return;
  }
  Const::isGooglePlayStore = it->get<bool>();
}

}  // namespace zl
