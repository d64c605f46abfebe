#pragma once
#include <optional>
#include <string>

namespace zl {

struct Options {
  bool headless = false;
  std::string script;  // empty: none; "-": standard input
  std::string bundleDir;
  std::string dataDir;
  bool verbose = false;
};

// Parses the command line; on a bad one prints the reason and returns nothing (exit code in
// `code`).
std::optional<Options> parseOptions(int argc, char** argv, int& code);
std::string defaultBundleDir();
std::string defaultHeadlessDataDir();

}  // namespace zl
