// The flags of two copies of the app on one store: each save keeps the other's marks and brings
// them into this copy, and a refresh takes them in without a save.

#include <gtest/gtest.h>

#include <filesystem>

#include "bookmarks/bookmark_flags.h"
#include "runtime/services/file_store.h"
#include "tests/support/fixture.h"

namespace zl {
namespace {

constexpr const char* kStore = "kelvanor_free";

// Two copies of the app, each with its own store service on one data folder, and their flags.
struct FlagCopies : ::testing::Test {
  static void quiet(const std::string&) {}
  const std::string dir = test::freshDir("copies");
  FileStoreService one{dir, nullptr}, two{dir, nullptr};
  BookmarkFlagStore a{one.open(kStore), kStore, quiet};
  BookmarkFlagStore b{two.open(kStore), kStore, quiet};
  std::vector<bool> fa = a.load(177), fb = b.load(177);
};

TEST_F(FlagCopies, EachSetOrClearedMarkIsKeptAndSeenByTheOther) {
  fa[9] = true;
  ASSERT_TRUE(a.save(fa));
  fb[20] = true;
  ASSERT_TRUE(b.save(fb));
  EXPECT_TRUE(fb[9] && fb[20]) << "b's save brought in a's mark";

  EXPECT_TRUE(a.refresh(fa));
  EXPECT_TRUE(fa[9] && fa[20]) << "a took in b's mark";
  EXPECT_FALSE(a.refresh(fa)) << "nothing new since";

  // A cleared mark is a change too: b, which still holds 9, does not bring it back.
  fa[9] = false;
  ASSERT_TRUE(a.save(fa));
  fb[30] = true;
  ASSERT_TRUE(b.save(fb));
  EXPECT_FALSE(fb[9]);
  EXPECT_TRUE(fb[20] && fb[30]);

  FileStoreService later(dir, nullptr);
  LoadedFlags onDisk = readFlags(later.open(kStore)->get(kBookmarkKey), 177);
  EXPECT_EQ(onDisk.flags, fb);
}

// A refresh keeps this copy's own unsaved change over what the other wrote meanwhile.
TEST_F(FlagCopies, ARefreshKeepsThisCopysUnsavedMarks) {
  fb[5] = true;
  ASSERT_TRUE(b.save(fb));
  // a's own mark on 7, set but not yet written (its save failed, say), survives taking in 5.
  fa[7] = true;
  one.open(kStore)->set(kBookmarkKey, [&] {
    nlohmann::json list = nlohmann::json::array();
    for (bool f : fa) list.push_back(f);
    return list;
  }());
  EXPECT_TRUE(a.refresh(fa));
  EXPECT_TRUE(fa[5] && fa[7]);
}

}  // namespace
}  // namespace zl
