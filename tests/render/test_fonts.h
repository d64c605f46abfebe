#pragma once
// A fonts folder for tests: the system's copies of the bundled faces, linked into one place so
// tests do not depend on the bundle having been built first. One folder per process, since test
// cases may run as parallel processes; removed at exit.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace zl::testing {

inline std::filesystem::path testFontPath() {
  return std::filesystem::temp_directory_path() / ("zl-test-fonts-" + std::to_string(getpid()));
}

inline const std::string& testFontDir() {
  static const std::string dir = [] {
    namespace fs = std::filesystem;
    fs::path d = testFontPath();
    fs::create_directories(d);
    for (const char* src : {
#define ZL_FONT(id, name, file, system) system,
#include "runtime/text/font_rows.inc"
#undef ZL_FONT
         }) {
      fs::path link = d / fs::path(src).filename();
      std::error_code ec;
      fs::remove(link, ec);
      // Hard links or copies, never symbolic ones: a font file may not lead out of its folder.
      fs::create_hard_link(src, link, ec);
      if (ec) fs::copy_file(src, link, ec);
    }
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(testFontPath(), ec);
    });
    return d.string();
  }();
  return dir;
}

}  // namespace zl::testing
