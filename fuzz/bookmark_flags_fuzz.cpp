// A store file of any content gives the book its 178 flags, and what is left on disk is a
// whole list of those 178 booleans.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "bookmarks/bookmark_flags.h"
#include "runtime/services/file_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = (std::filesystem::temp_directory_path() /
                                  ("zelvaro-flags-fuzz-" + std::to_string(::getpid())))
                                     .string();
  // Starts from an empty folder, so nothing left by an earlier input can affect this one.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/kelvanor_free.json", std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<long>(size));
  std::vector<bool> flags;
  {
    // The scope ends the first service and its store before the file is read again, so the second
    // service has to take the flags from disk.
    zl::FileStoreService service(dir, nullptr);
    zl::BookmarkFlagStore store(service.open("kelvanor_free"), "kelvanor_free",
                                [](const std::string&) {});
    // One flag more than the number passed: 0 to 177 makes 178.
    flags = store.load(177);
    if (flags.size() != 178) std::abort();
  }
  zl::FileStoreService again(dir, nullptr);
  auto stored = again.open("kelvanor_free")->get(zl::kBookmarkKey);
  zl::LoadedFlags reread = zl::readFlags(stored, 177);
  // Whatever the input held, load must leave a fitting list on disk that equals the flags it
  // returned; a list mended only in memory aborts here.
  if (reread.found != zl::StoredFlags::Fitting || reread.flags != flags) std::abort();
  return 0;
}
