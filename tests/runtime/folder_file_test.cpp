// Every bundle and data file is opened one way: inside its folder, a regular file, within its
// bound. Each hostile file is refused at once, saying why, without reading a byte of it.

#include "runtime/services/folder_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "tests/support/fixture.h"

namespace zl {
namespace {

namespace fs = std::filesystem;

struct HostileCase {
  const char* name;
  // Puts something at `folder`/f.txt (and may use `outside`, a folder beside it).
  std::function<void(const fs::path& folder, const fs::path& outside)> make;
  const char* says;  // part of the refusal; "" for a file that must be read
};

const HostileCase kCases[] = {
    {"RegularFile", [](const fs::path& d, const fs::path&) { std::ofstream(d / "f.txt") << "hi"; },
     ""},
    {"LinkInsideTheFolder",
     [](const fs::path& d, const fs::path&) {
       std::ofstream(d / "real.txt") << "hi";
       fs::create_symlink("real.txt", d / "f.txt");
     },
     ""},
    {"LinkToAFileOutside",
     [](const fs::path& d, const fs::path& out) {
       std::ofstream(out / "secret") << "secret";
       fs::create_symlink(out / "secret", d / "f.txt");
     },
     "links outside its folder"},
    {"RelativeLinkUpAndOut",
     [](const fs::path& d, const fs::path& out) {
       std::ofstream(out / "secret") << "secret";
       fs::create_symlink(fs::path("..") / out.filename() / "secret", d / "f.txt");
     },
     "links outside its folder"},
    {"LinkedSubfolderLeadingOut",
     [](const fs::path& d, const fs::path& out) {
       std::ofstream(out / "f.txt") << "secret";
       fs::create_directory_symlink(out, d / "sub");
       fs::create_symlink("sub/f.txt", d / "f.txt");
     },
     "links outside its folder"},
    {"LinkToDevZero",
     [](const fs::path& d, const fs::path&) { fs::create_symlink("/dev/zero", d / "f.txt"); },
     "links outside its folder"},
    {"Fifo", [](const fs::path& d, const fs::path&) { ::mkfifo((d / "f.txt").c_str(), 0600); },
     "is a FIFO"},
    {"Folder", [](const fs::path& d, const fs::path&) { fs::create_directory(d / "f.txt"); },
     "is a folder"},
    {"LinkToNothing",
     [](const fs::path& d, const fs::path&) { fs::create_symlink("gone", d / "f.txt"); },
     "a link to nothing"},
    {"LoopOfLinks",
     [](const fs::path& d, const fs::path&) {
       fs::create_symlink("g.txt", d / "f.txt");
       fs::create_symlink("f.txt", d / "g.txt");
     },
     "loop of links"},
    // Sparse: three gigabytes claimed, none of them written, refused by its size alone.
    {"LargerThanItsBound",
     [](const fs::path& d, const fs::path&) {
       std::ofstream(d / "f.txt");
       fs::resize_file(d / "f.txt", 3ull << 30);
     },
     "more than the 1024"},
};

class HostileFile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileFile, IsReadOnlyWhenItIsARegularFileInsideItsFolder) {
  const HostileCase& c = GetParam();
  fs::path root = test::freshDir("hostile");
  fs::path folder = root / "bundle", outside = root / "outside";
  fs::create_directories(folder);
  fs::create_directories(outside);
  c.make(folder, outside);
  auto start = std::chrono::steady_clock::now();
  FolderRead r = readFolderFile(folder.string(), "f.txt", 1024);
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::milliseconds(200));
  EXPECT_EQ(r.path, (folder / "f.txt").string());
  if (*c.says == '\0') {
    ASSERT_TRUE(r.bytes) << r.problem;
    EXPECT_EQ(*r.bytes, "hi");
  } else {
    EXPECT_FALSE(r.bytes);
    EXPECT_FALSE(r.missing);
    EXPECT_NE(r.problem.find(c.says), std::string::npos) << r.problem;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileFile, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FolderFile, MissingIsNotARefusalAndNamesAreChecked) {
  fs::path folder = test::freshDir("hostile");
  FolderRead missing = readFolderFile(folder.string(), "nothing.txt", 1024);
  EXPECT_TRUE(missing.missing);
  EXPECT_EQ(missing.problem, "is missing");
  for (const char* bad : {"../x", "/etc/passwd", ""}) {
    FolderRead r = readFolderFile(folder.string(), bad, 1024);
    EXPECT_FALSE(r.bytes) << bad;
    EXPECT_FALSE(r.missing) << bad;
  }
}

// The bound holds for a file that is exactly at it and for one a byte over.
TEST(FolderFile, TheBoundIsInclusive) {
  fs::path folder = test::freshDir("hostile");
  std::ofstream(folder / "at.txt") << std::string(1024, 'x');
  std::ofstream(folder / "over.txt") << std::string(1025, 'x');
  FolderRead at = readFolderFile(folder.string(), "at.txt", 1024);
  ASSERT_TRUE(at.bytes) << at.problem;
  EXPECT_EQ(at.bytes->size(), 1024u);
  EXPECT_FALSE(readFolderFile(folder.string(), "over.txt", 1024).bytes);
}

// The folder itself may be reached through a link (an install folder often is).
TEST(FolderFile, AFolderReachedThroughALinkStillHoldsItsFiles) {
  fs::path root = test::freshDir("hostile");
  fs::create_directories(root / "real");
  std::ofstream(root / "real" / "f.txt") << "hi";
  fs::create_directory_symlink(root / "real", root / "linked");
  FolderRead r = readFolderFile((root / "linked").string(), "f.txt", 1024);
  ASSERT_TRUE(r.bytes) << r.problem;
  EXPECT_EQ(*r.bytes, "hi");
}

}  // namespace
}  // namespace zl
