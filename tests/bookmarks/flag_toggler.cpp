// The crash test's child: loads the bookmark flags from DATA_DIR and toggles one mark after
// another, saving after each, until it is killed. Before change j it writes j (a long) to
// standard output, so the parent knows which change may have been under way.

#include <unistd.h>

#include <cstdio>
#include <string>

#include "bookmarks/bookmark_flags.h"
#include "runtime/services/file_store.h"
#include "tests/bookmarks/toggle_sequence.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DATA_DIR\n", argv[0]);
    return 2;
  }
  zl::FileStoreService service(argv[1], nullptr);
  zl::BookmarkFlagStore store(
      service.open("kelvanor_free"), "kelvanor_free",
      [](const std::string& s) { std::fprintf(stderr, "%s\n", s.c_str()); });
  std::vector<bool> flags = store.load(zl::test::kToggledPages);
  for (long j = 0;; ++j) {
    if (j > 0) zl::test::applyChanges(flags, j, j);
    // j = 0 says the flags are loaded; the parent starts its clock then.
    if (::write(STDOUT_FILENO, &j, sizeof j) != static_cast<ssize_t>(sizeof j)) return 1;
    if (j > 0 && !store.save(flags)) return 1;
  }
}
