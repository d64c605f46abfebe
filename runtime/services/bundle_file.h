#pragma once
// Every file the document or the code names is relative to the bundle and stays inside it: the
// one check every loader (pictures, sounds, fonts, texts) goes through.

#include <optional>
#include <string>

namespace zl {

// The path of `name` inside `bundleDir`, or nothing for an empty name, an absolute one, one with
// a ".." part or a NUL byte. The check is on the name's own parts: links the bundle itself holds
// (a packager may link the fonts to the system's) are followed as usual.
std::optional<std::string> bundleFile(const std::string& bundleDir, const std::string& name);

}  // namespace zl
