/*
 * Reads the command line into Options and works out default folders. An empty dataDir is left as
 * it is, for the caller to fill.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>

namespace zl {

namespace fs = std::filesystem;

// The link names the running executable, so the bundle is found whatever the current folder; if it
// cannot be read, the path is relative to that folder.
std::string defaultBundleDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return "bundle";
  return (exe.parent_path() / "bundle").string();
}

// A variable that is set but empty counts as unset. The temporary folder is the last resort.
std::string defaultHeadlessDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return (fs::path(xdg) / "zelvaro").string();
  if (const char* home = std::getenv("HOME"); home && *home)
    return (fs::path(home) / ".local" / "share" / "zelvaro").string();
  return (fs::temp_directory_path() / "zelvaro").string();
}

std::optional<Options> parseOptions(int argc, char** argv, int& code) {
  CLI::App cli{"Zelvaro: learn the prayer in Urdu"};
  Options o;
  cli.add_flag("--headless", o.headless, "run on the headless platform with a virtual clock");
  cli.add_option("--script", o.script, "run the driver script FILE (- for standard input)");
  cli.add_option("--bundle", o.bundleDir, "the bundle folder (default: beside the executable)");
  cli.add_option("--data-dir", o.dataDir, "where the stores are written");
  cli.add_flag("--verbose", o.verbose, "write the debug log to standard error");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 also throws for --help; exit prints the fitting text and returns the code, 0 for help.
    code = cli.exit(e);
    return std::nullopt;
  }
  if (o.bundleDir.empty()) o.bundleDir = defaultBundleDir();
  return o;
}

}  // namespace zl
