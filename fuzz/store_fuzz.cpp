// A store file of any content opens, read or moved aside and treated as absent, and flushes; a
// second copy's file of any content written meanwhile is merged under this copy's changes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "runtime/services/file_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = (std::filesystem::temp_directory_path() /
                                  ("zelvaro-store-fuzz-" + std::to_string(::getpid())))
                                     .string();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // The first half is the file this copy opens, the second what another copy writes before this
  // copy's flush.
  const size_t half = size / 2;
  auto put = [&](const uint8_t* bytes, size_t n) {
    std::ofstream(dir + "/s.json", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes), static_cast<long>(n));
  };
  put(data, half);
  zl::FileStoreService service(dir, nullptr);
  zl::LocalStore* s = service.open("s");
  if (!s) std::abort();
  (void)s->get("arrBookMe");
  // Writing back what was read is where an over-deep file would recurse.
  s->set("copy", s->get("arrBookMe").value_or(nullptr));
  put(data + half, size - half);
  (void)s->reload();
  s->set("mine", true);
  if (s->flush()) {
    // What this copy changed is on disk, whatever the other copy wrote.
    zl::FileStoreService again(dir, nullptr);
    if (again.open("s")->get("mine") != nlohmann::json(true)) std::abort();
  }
  return 0;
}
