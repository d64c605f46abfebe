#pragma once
// The other build of a bundle: an install folder that holds everything of `base` (linked, not
// copied) but its own settings.json.

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/fixture.h"

namespace zl::test {

inline std::string bundleWithSettings(const std::string& base, const std::string& settingsJson) {
  namespace fs = std::filesystem;
  const std::string dir = freshDir("bundle");
  // Hard links, not symbolic ones: the app opens no bundle file through a link out of it.
  for (const fs::directory_entry& e : fs::directory_iterator(base))
    if (e.path().filename() != "settings.json")
      fs::copy(e.path(), fs::path(dir) / e.path().filename(),
               fs::copy_options::recursive | fs::copy_options::create_hard_links);
  std::ofstream(fs::path(dir) / "settings.json") << settingsJson;
  return dir;
}

inline std::string bundleForBuild(const std::string& base, bool store) {
  return bundleWithSettings(
      base, std::string("{\"isGooglePlayStore\": ") + (store ? "true" : "false") + "}\n");
}

}  // namespace zl::test
