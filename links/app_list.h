#pragma once
// The list of the maker's other applications ("self_advert/app_list.xml"): UTF-8 with a byte
// order mark, a root element `root` whose `app` children carry `title`, `type` and `logo`
// attributes and an `app_url` child. The file comes from the bundle, but it is read as
// untrusted: what is sound loads, every fault is one line in `problems` and the rest is skipped.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zl {

struct AppEntry {
  std::string title, type;
  std::string logo;  // under kLogoFolder, or empty when the row names none that may be read
  std::string url;   // http or https
};

struct AppList {
  bool readable = false;  // false: the whole file was refused
  int appElements = 0;    // `app` children of the root, sound or not
  std::vector<AppEntry> apps;
  std::vector<std::string> problems;
};

inline constexpr const char* kAppListFile = "self_advert/app_list.xml";
inline constexpr const char* kLogoFolder = "self_advert/logo/";
inline constexpr std::size_t kAppListMaxBytes = 1 << 20;
inline constexpr int kAppListMaxDepth = 16;

AppList parseAppList(std::string_view text);

// The checks on their own, for the loader and the tests.
bool isValidUtf8(std::string_view s);
bool isWebAddress(std::string_view url);  // http:// or https://, nothing that runs or reads
bool isLogoPath(std::string_view path);   // a PNG file inside kLogoFolder

}  // namespace zl
