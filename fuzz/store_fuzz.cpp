// A store file of any content opens, read or moved aside and treated as absent, and flushes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "runtime/services/file_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = (std::filesystem::temp_directory_path() /
                                  ("zelvaro-store-fuzz-" + std::to_string(::getpid())))
                                     .string();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/s.json", std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<long>(size));
  zl::FileStoreService service(dir, nullptr);
  if (zl::LocalStore* s = service.open("s")) {
    (void)s->get("arrBookMe");
    // Writing back what was read is where an over-deep file would recurse.
    s->set("copy", s->get("arrBookMe").value_or(nullptr));
    (void)s->flush();
  }
  return 0;
}
