/*
 * Checks a name purely as text and joins it to the bundle directory; the disk is never consulted.
 */
#include "runtime/services/bundle_file.h"

#include <filesystem>

namespace zl {

std::optional<std::string> bundleFile(const std::string& bundleDir, const std::string& name) {
  namespace fs = std::filesystem;
  if (name.empty() || name.find('\0') != std::string::npos) return std::nullopt;
  fs::path rel(name);
  if (rel.has_root_path()) return std::nullopt;
  // Whole parts are compared, so "a..b" passes while "a/../b" is refused.
  for (const fs::path& part : rel)
    if (part == "..") return std::nullopt;
  return (fs::path(bundleDir.empty() ? "." : bundleDir) / rel).string();
}

}  // namespace zl
