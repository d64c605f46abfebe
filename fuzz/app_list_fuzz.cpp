// An app list of any content is read without a crash: what is sound is listed, the rest refused
// or skipped, and whatever is listed keeps to the rules the strip relies on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "links/app_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zl::AppList list = zl::parseAppList(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const zl::AppEntry& app : list.apps) {
    if (!zl::isWebAddress(app.url)) std::abort();
    if (!app.logo.empty() && !zl::isLogoPath(app.logo)) std::abort();
  }
  if (!list.readable && !list.apps.empty()) std::abort();
  return 0;
}
