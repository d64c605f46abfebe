// The store's files and the address rules shared by every platform.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "runtime/services/file_store.h"
#include "runtime/services/store_lock.h"
#include "tests/support/fixture.h"

namespace zl {
namespace {

namespace fs = std::filesystem;

// Checks the file-backed store and the web address rules against real files, real child processes
// and a test platform. The store cases share one path: a fresh folder, a FileStoreService on it,
// open to get a LocalStore, then set and flush, with the outcome read from disk or through another
// service. Some plant a file before open, others change the folder between open and flush, which
// decides the call that meets the trouble. Lines gathers what a service logs, so a case can check
// the reported cause; two address cases read a Harness platform's records instead.
struct Lines : DebugLog {
  void line(const std::string& t) override { lines.push_back(t); }
  std::vector<std::string> lines;
};

TEST(Store, ValuesSurviveAReopenAfterFlush) {
  std::string dir = test::freshDir("store");
  {
    FileStoreService s(dir, nullptr);
    LocalStore* st = s.open("kelvanor_free");
    ASSERT_TRUE(st);
    st->set("arrBookMe", nlohmann::json::array({false, true}));
    EXPECT_TRUE(st->flush());
    for (const auto& e : fs::directory_iterator(dir))
      EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos)
          << "the temporary file is renamed: " << e.path();
  }
  // A second service shares no memory with the first, so the value it returns has to come from the
  // file.
  FileStoreService again(dir, nullptr);
  auto v = again.open("kelvanor_free")->get("arrBookMe");
  ASSERT_TRUE(v);
  EXPECT_EQ(*v, nlohmann::json::array({false, true}));
}

TEST(Store, UnflushedValuesAreNotWritten) {
  std::string dir = test::freshDir("store");
  {
    FileStoreService s(dir, nullptr);
    // The service goes out of scope with the value set and no flush, so this also shows that
    // destroying it writes nothing.
    s.open("a")->set("k", 1);
  }
  FileStoreService again(dir, nullptr);
  EXPECT_FALSE(again.open("a")->get("k"));
}

// Files beside the store whose names begin with `prefix`, with their contents.
std::map<std::string, std::string> filesStartingWith(const std::string& dir,
                                                     const std::string& prefix) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // for "a.json.unreadable-", the plain "a.json" is left out.
    if (name.rfind(prefix, 0) == 0) out[name] = test::readFile(e.path().string());
  }
  return out;
}

TEST(Store, UnreadableFileIsMovedAsideUnderATimestampAndTreatedAsAbsent) {
  std::string dir = test::freshDir("store");
  std::ofstream(dir + "/a.json") << "{not json";
  Lines log;
  FileStoreService s(dir, &log);
  LocalStore* st = s.open("a");
  EXPECT_FALSE(st->get("k"));
  auto aside = filesStartingWith(dir, "a.json.unreadable-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(aside.begin()->second, "{not json");
  // a.json.unreadable-YYYYMMDDTHHMMSSZ
  EXPECT_EQ(aside.begin()->first.size(), std::string("a.json.unreadable-20261224T110152Z").size());
  ASSERT_FALSE(log.lines.empty());
  EXPECT_NE(log.lines.back().find(dir + "/a.json"), std::string::npos) << "names the file";
  st->set("k", 2);
  EXPECT_TRUE(st->flush());
  // Comparing the maps covers names and contents together, so the flush may not rename, alter or
  // add to the copies set aside.
  EXPECT_EQ(filesStartingWith(dir, "a.json.unreadable-"), aside) << "the broken copy is kept";
}

TEST(Store, SecondUnreadableFileInTheSameSecondGetsItsOwnName) {
  std::string dir = test::freshDir("store");
  // Neither text is JSON, so each open moves a.json away and leaves the name free for the next
  // pass. Two passes this quick normally share a timestamp, which is what makes the names clash.
  for (const char* text : {"first", "second"}) {
    std::ofstream(dir + "/a.json") << text;
    FileStoreService s(dir, nullptr);
    s.open("a");
  }
  auto aside = filesStartingWith(dir, "a.json.unreadable-");
  ASSERT_EQ(aside.size(), 2u);
  std::set<std::string> texts;
  for (const auto& [name, text] : aside) texts.insert(text);
  EXPECT_EQ(texts, (std::set<std::string>{"first", "second"}))
      << "neither copy overwrote the other";
}

TEST(Store, KeepCopyAsideCopiesTheFileAndLeavesItInPlace) {
  std::string dir = test::freshDir("store");
  FileStoreService s(dir, nullptr);
  LocalStore* st = s.open("a");
  // An empty path means that no copy was made. The store has been opened but not flushed, so there
  // is no a.json to copy yet.
  EXPECT_EQ(st->keepCopyAside("odd"), "") << "nothing on disk yet";
  st->set("k", "v");
  ASSERT_TRUE(st->flush());
  std::string copy = st->keepCopyAside("odd");
  ASSERT_FALSE(copy.empty());
  // The tag passed in becomes part of the name, between the store's file name and the rest: "odd"
  // gives a.json.odd- and so on.
  EXPECT_EQ(copy.rfind(dir + "/a.json.odd-", 0), 0u) << copy;
  EXPECT_EQ(test::readFile(copy), test::readFile(dir + "/a.json"));
}

TEST(Store, RefusesNamesThatAreNotPlainFileNames) {
  std::string dir = test::freshDir("store");
  FileStoreService s(dir, nullptr);
  // The names stand for separate rules: empty, climbing out, a separator, a leading dot, a space
  // and an absolute path. Refusal is a null pointer, so a caller has to check before using the
  // store.
  for (const char* bad : {"", "../x", "a/b", ".hidden", "a b", "/etc/passwd"})
    EXPECT_EQ(s.open(bad), nullptr) << bad;
  EXPECT_NE(s.open("kelvanor_free"), nullptr);
}

TEST(Store, FlushIntoAMissingFolderFailsAndSaysSo) {
  std::string dir = test::freshDir("store") + "/gone";
  Lines log;
  FileStoreService s(dir, &log);
  LocalStore* st = s.open("a");
  // The folder goes after open and before flush, so it is the flush that meets the missing folder
  // and has to report it.
  fs::remove_all(dir);
  st->set("k", 1);
  EXPECT_FALSE(st->flush());
  EXPECT_FALSE(log.lines.empty());
}

// The file is an object around 80000 nested arrays, 80001 levels in all and correctly closed, so
// its depth is the only reason to set it aside.
TEST(Store, OverDeepFileIsUnreadableAndMovedAside) {
  std::string dir = test::freshDir("store");
  // Valid JSON, but writing it back would recurse once per level.
  std::ofstream(dir + "/a.json") << "{\"k\": " << std::string(80000, '[') << std::string(80000, ']')
                                 << "}";
  Lines log;
  FileStoreService s(dir, &log);
  LocalStore* st = s.open("a");
  EXPECT_FALSE(st->get("k"));
  EXPECT_EQ(filesStartingWith(dir, "a.json.unreadable-").size(), 1u);
  st->set("k", 1);
  EXPECT_TRUE(st->flush());
}

TEST(Store, StaleTemporariesAreRemovedAtOpen) {
  std::string dir = test::freshDir("store");
  std::ofstream(dir + "/a.json") << R"({"k": 5})";
  std::ofstream(dir + "/a.json.tmp") << "{\"half";
  std::ofstream(dir + "/a.json.tmp.Xy12Zq") << "{\"half";
  std::ofstream(dir + "/b.json.tmp.Xy12Zq") << "another store's";
  FileStoreService s(dir, nullptr);
  // The value 5 comes from the whole a.json; the half-written temporaries beside it are dropped,
  // not used to recover anything.
  EXPECT_EQ(s.open("a")->get("k"), nlohmann::json(5));
  EXPECT_FALSE(fs::exists(dir + "/a.json.tmp"));
  EXPECT_FALSE(fs::exists(dir + "/a.json.tmp.Xy12Zq"));
  EXPECT_TRUE(fs::exists(dir + "/b.json.tmp.Xy12Zq")) << "only this store's own";
}

// Two processes flushing the same store again and again: the file is whole whenever it is read,
// and the last one is one process's own value.
TEST(Store, TwoProcessesWritingOneStoreNeverTearIt) {
  std::string dir = test::freshDir("store");
  // Runs in a child, which builds its own service after the fork, so the two writers meet only
  // through the files. The return value becomes the child's exit status: 1 for a failed flush, 0
  // for a hundred good ones.
  auto writer = [&](char fill) {
    FileStoreService s(dir, nullptr);
    LocalStore* st = s.open("shared");
    for (int round = 0; round < 100; ++round) {
      // The text grows by one byte a round, from 65536 to 65536 + 99 = 65635, so the final size
      // shows that the last round of a writer reached the disk.
      st->set("v", std::string(64 * 1024 + round, fill));
      if (!st->flush()) return 1;
    }
    return 0;
  };
  pid_t a = fork();
  // _exit ends the child here; returning would let it carry on with the rest of the test as a
  // second copy of the test program.
  if (a == 0) _exit(writer('a'));
  pid_t b = fork();
  if (b == 0) _exit(writer('b'));
  // Read while they write: a rename is atomic, so every read sees one whole flush.
  int sa = 0, sb = 0, reads = 0, torn = 0;
  for (bool aDone = false, bDone = false; !aDone || !bDone;) {
    // WNOHANG keeps the loop reading while the children work. Once a child is reaped, the short
    // circuit stops further waits for it, and its status stays in sa or sb.
    aDone = aDone || waitpid(a, &sa, WNOHANG) == a;
    bDone = bDone || waitpid(b, &sb, WNOHANG) == b;
    std::string text = test::readFile(dir + "/shared.json");
    // The file may not exist until the first flush, so empty text is skipped and counts neither as
    // a read nor as torn.
    if (text.empty()) continue;
    ++reads;
    // With exceptions turned off, a failed parse gives a discarded value, which is counted as torn
    // instead of ending the test while the children still run.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    torn += j.is_discarded() || !j.contains("v");
  }
  // Without at least one read, a count of zero torn files would prove nothing.
  EXPECT_GT(reads, 0);
  EXPECT_EQ(torn, 0) << "of " << reads << " reads";
  EXPECT_EQ(WEXITSTATUS(sa), 0);
  EXPECT_EQ(WEXITSTATUS(sb), 0);
  nlohmann::json j = nlohmann::json::parse(test::readFile(dir + "/shared.json"));
  std::string v = j.at("v").get<std::string>();
  EXPECT_EQ(v.size(), 64u * 1024 + 99);
  // The whole length must be one letter; a mixture of the two writers' bytes matches neither
  // string.
  EXPECT_TRUE(v == std::string(v.size(), 'a') || v == std::string(v.size(), 'b'));
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST(Store, AWriterWaitingTooLongForTheLockFailsCleanly) {
  std::string dir = test::freshDir("store");
  Lines log;
  FileStoreService s(dir, &log);
  LocalStore* st = s.open("a");
  st->set("k", 1);
  ASSERT_TRUE(st->flush());
  {
    // The lock is held by a second StoreLock in this same process, and it still shuts out the
    // store's own flush on a.json.
    StoreLock other(dir + "/a.json", 0);
    ASSERT_TRUE(other.held());
    st->set("k", 2);
    EXPECT_FALSE(st->flush());
    EXPECT_FALSE(log.lines.empty());
  }
  EXPECT_EQ(nlohmann::json::parse(test::readFile(dir + "/a.json")).at("k"), 1) << "kept whole";
  // The end of the block destroyed the other lock, so the same store can flush again without being
  // reopened.
  EXPECT_TRUE(st->flush());
}

// Two copies of the app on one data folder, each saving what it changed: neither loses the
// other's values, and each takes in the other's when it reloads.
TEST(StoreCopies, EachFlushKeepsWhatTheOtherCopyWrote) {
  std::string dir = test::freshDir("store");
  std::ofstream(dir + "/s.json") << R"({"marks": [false, false, false]})";
  // Both copies must open before either writes, so that both start from three false marks and b
  // knows nothing of a's change.
  FileStoreService one(dir, nullptr), two(dir, nullptr);
  LocalStore* a = one.open("s");
  LocalStore* b = two.open("s");
  a->set("marks", nlohmann::json::array({false, true, false}));
  ASSERT_TRUE(a->flush());
  // b never read a's write: its own change goes on top of it, a's stays.
  b->set("marks", nlohmann::json::array({false, false, true}));
  b->set("page", 7);
  ASSERT_TRUE(b->flush());
  nlohmann::json onDisk = nlohmann::json::parse(test::readFile(dir + "/s.json"));
  // Arrays merge entry by entry: a changed index 1 and b changed index 2, giving false, true,
  // true. Writing b's array whole would have put a's mark back to false.
  EXPECT_EQ(onDisk.at("marks"), nlohmann::json::array({false, true, true}));
  EXPECT_EQ(onDisk.at("page"), 7);
  EXPECT_EQ(b->get("marks"), onDisk.at("marks")) << "a flush leaves this copy holding the merge";

  // a takes in b's write, keeping its own unwritten change on top.
  a->set("page", 9);
  EXPECT_TRUE(a->reload());
  EXPECT_EQ(a->get("marks"), nlohmann::json::array({false, true, true}));
  // The disk holds 7 for page, written by b, but a's unwritten 9 wins over it and reaches the file
  // at the next flush.
  EXPECT_EQ(a->get("page"), 9);
  // The answer tells of news from disk only: a's page is still unwritten here, and that does not
  // count.
  EXPECT_FALSE(a->reload()) << "nothing new on disk";
  ASSERT_TRUE(a->flush());
  EXPECT_EQ(nlohmann::json::parse(test::readFile(dir + "/s.json")).at("page"), 9);
}

// What the data folder does wrong is what the failed flush says, and nothing of the store leaves
// the folder.
TEST(StoreFailures, SayTheirRealCause) {
  std::string root = test::freshDir("store");
  {  // a planted link in the lock file's place
    std::string dir = root + "/linked-lock";
    fs::create_directories(dir);
    // The link's target does not exist, so an ordinary creating open of the lock file would follow
    // the link and make outside-lock.
    fs::create_symlink(root + "/outside-lock", dir + "/.s.json.lock");
    Lines log;
    FileStoreService s(dir, &log);
    LocalStore* st = s.open("s");
    st->set("k", 1);
    EXPECT_FALSE(st->flush());
    EXPECT_FALSE(fs::exists(root + "/outside-lock")) << "nothing made through the link";
    ASSERT_FALSE(log.lines.empty());
    EXPECT_NE(log.lines.back().find("is a link"), std::string::npos) << log.lines.back();
    // A lock that cannot be opened must not be reported as one that is busy, which would send the
    // reader looking for a second copy of the app.
    EXPECT_EQ(log.lines.back().find("another process"), std::string::npos) << log.lines.back();
  }
  {  // a data folder that is a file
    std::string dir = root + "/a-file";
    std::ofstream(dir) << "not a folder";
    Lines log;
    FileStoreService s(dir, &log);
    LocalStore* st = s.open("s");
    // Opening still gives a usable store when the folder is a file; the failure shows at flush.
    ASSERT_TRUE(st);
    st->set("k", 1);
    EXPECT_FALSE(st->flush());
    ASSERT_FALSE(log.lines.empty());
    EXPECT_NE(log.lines.back().find("is not a folder"), std::string::npos) << log.lines.back();
    EXPECT_EQ(test::readFile(dir), "not a folder");
  }
}

// With SIGXFSZ ignored, as the app ignores it, a file-size limit fails the write instead of
// killing the process, and leaves no temporary behind. In a child: the limit is per process.
TEST(StoreFailures, AFileSizeLimitFailsTheFlushAndLeavesNoTemporary) {
  std::string dir = test::freshDir("store");
  // The child reports through its exit status, because a failed expectation there would not reach
  // the parent: 3 means the limit was not set, 4 the flush succeeded, 5 the cause was not logged,
  // 6 the value was lost from memory.
  pid_t pid = fork();
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit lim{512, 512};
    if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(3);
    Lines log;
    FileStoreService s(dir, &log);
    LocalStore* st = s.open("s");
    // The value alone is 4096 bytes against a limit of 512, so the file cannot be written whole.
    st->set("k", std::string(4096, 'x'));
    if (st->flush()) _exit(4);
    if (log.lines.empty() || log.lines.back().find("file-size limit") == std::string::npos)
      _exit(5);
    if (st->get("k") != nlohmann::json(std::string(4096, 'x'))) _exit(6);  // kept in memory
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

// A store file that is a FIFO, a device or a link out of the folder is set aside at once, and
// what it leads to is never copied into the data folder.
TEST(StoreFailures, AHostileStoreFileIsSetAsideNotReadOrCopied) {
  std::string root = test::freshDir("store");
  std::ofstream(root + "/outside.json") << R"({"arrBookMe": "from outside"})";
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
  } cases[] = {
      {"fifo", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }},
      {"device", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }},
      {"outside", [&](const std::string& p) { fs::create_symlink(root + "/outside.json", p); }},
      {"folder", [](const std::string& p) { fs::create_directory(p); }},
  };
  for (const Case& c : cases) {
    std::string dir = root + "/" + c.name;
    fs::create_directories(dir);
    c.make(dir + "/s.json");
    auto start = std::chrono::steady_clock::now();
    Lines log;
    FileStoreService s(dir, &log);
    LocalStore* st = s.open("s");
    // A plain blocking open of a FIFO with no writer would wait for one, and /dev/zero has no end,
    // so a prompt return shows that neither was read as an ordinary file.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << c.name;
    EXPECT_FALSE(st->get("arrBookMe")) << c.name;
    ASSERT_FALSE(log.lines.empty()) << c.name;
    EXPECT_NE(log.lines.back().find(dir + "/s.json"), std::string::npos) << log.lines.back();
    st->set("k", 1);
    EXPECT_TRUE(st->flush()) << c.name;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
      // symlink_status looks at the entry itself. Following a link set aside would read the
      // outside file, or /dev/zero without end, and blame the store for bytes it never copied.
      if (!fs::is_regular_file(fs::symlink_status(e.path()))) continue;
      EXPECT_EQ(test::readFile(e.path().string()).find("from outside"), std::string::npos)
          << c.name << ": " << e.path();
    }
  }
  // Copying aside before replacing a value reads the file the same way.
  std::string dir = root + "/copy";
  fs::create_directories(dir);
  FileStoreService s(dir, nullptr);
  LocalStore* st = s.open("s");
  // The link is planted after open, so open has nothing to set aside and keepCopyAside is the call
  // that meets it.
  fs::create_symlink(root + "/outside.json", dir + "/s.json");
  EXPECT_EQ(st->keepCopyAside("not-flags"), "");
  for (const auto& e : fs::directory_iterator(dir)) {
    // The store's lock file is an ordinary file that may be here. Beyond it only the planted link
    // should be left, and that is not a regular file in itself.
    if (e.path().filename() == ".s.json.lock") continue;
    EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(e.path()))) << e.path();
  }
}

TEST(Urls, GetQueryIsPercentEncoded) {
  // A space becomes %20, not a plus sign, and ü becomes its two UTF-8 bytes, %C3%BC. Unencoded,
  // the & and = in the value would read as another parameter.
  EXPECT_EQ(buildGetUrl("https://pay.example/form", {{"amount", "10"}, {"item name", "a&b=c/ü"}}),
            "https://pay.example/form?amount=10&item%20name=a%26b%3Dc%2F%C3%BC");
  // An address that already has a query is extended with & instead of a second question mark.
  EXPECT_EQ(buildGetUrl("https://x.example/?a=1", {{"b", "2"}}), "https://x.example/?a=1&b=2");
}

TEST(Urls, OnlyHttpHttpsAndMailtoAreOpened) {
  struct Case {
    const char* url;
    bool ok;
  };
  for (Case c :
       {Case{"https://a.example/x", true}, Case{"HTTP://a.example", true},
        Case{"mailto:me@a.example", true}, Case{"file:///etc/passwd", false},
        Case{"javascript:alert(1)", false}, Case{"https://", false},
        Case{"https://a.example/x y", false}, Case{"https://a.example/\n", false}, Case{"", false}})
    EXPECT_EQ(isAllowedUrl(c.url), c.ok) << c.url;
}

TEST(Urls, RuntimeRefusesAndLogsWithoutReachingThePlatform) {
  test::Harness h(test::fixtureDocument());
  h.rt->start();
  EXPECT_FALSE(h.rt->openUrl("file:///etc/passwd"));
  EXPECT_TRUE(h.rt->openUrl("https://a.example/"));
  // Only the second address is recorded, so the first was stopped before the platform was asked to
  // open it.
  EXPECT_EQ(h.platform.opened(), (std::vector<std::string>{"https://a.example/"}));
  EXPECT_FALSE(h.platform.logLines().empty());
}

// An opener is handed the address as one argument of a new program; one too long for that is
// refused and said, never recorded as opened.
TEST(Urls, AnAddressTooLongForTheOpenerIsRefused) {
  test::Harness h(test::fixtureDocument());
  h.rt->start();
  const std::string base = "https://a.example/?q=";
  // The base is 21 bytes and the padding brings the address to exactly kMaxOpenedUrlBytes, so the
  // limit itself is allowed and one byte more is refused.
  const std::string fits = base + std::string(kMaxOpenedUrlBytes - base.size(), 'x');
  EXPECT_TRUE(h.rt->openUrl(fits));
  EXPECT_FALSE(h.rt->openUrl(fits + "x"));
  // This has to be an assertion that stops the test, since the next line indexes the first entry.
  ASSERT_EQ(h.platform.opened().size(), 1u);
  EXPECT_EQ(h.platform.opened()[0].size(), kMaxOpenedUrlBytes);
  const std::vector<std::string>& log = h.platform.logLines();
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) {
    return l.find("refused an address of") != std::string::npos;
  }));
}

}  // namespace
}  // namespace zl
