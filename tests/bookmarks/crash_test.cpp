// A child that keeps toggling marks is killed with SIGKILL at random instants; after every
// kill the store must load and hold the flags of just before or just after the last change.
// ZELVARO_CRASH_KILLS sets how many kills (200 by default; the long run uses 10000).

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <thread>

#include "bookmarks/bookmark_flags.h"
#include "runtime/services/file_store.h"
#include "tests/bookmarks/toggle_sequence.h"
#include "tests/support/fixture.h"

namespace zl {
namespace {

namespace fs = std::filesystem;

// Runs one folder through a long chain of kills. Each round starts the toggler, waits until it
// reports its flags loaded, kills it up to 3 ms later, and drains the pipe for the last change
// announced. Replaying the shared change sequence over the flags known from the round before gives
// the two states the disk may hold. Whichever is found becomes the start of the next round, so the
// rounds depend on each other and must run in order.
long killCount() {
  const char* v = std::getenv("ZELVARO_CRASH_KILLS");
  long n = v ? std::strtol(v, nullptr, 10) : 0;
  return n > 0 ? n : 200;
}

// Starts the toggler on `dir`; returns its pid and the read end of its announcements.
std::pair<pid_t, int> startToggler(const std::string& dir) {
  int fds[2];
  if (::pipe(fds) != 0) return {-1, -1};
  pid_t pid = ::fork();
  // The child's standard output becomes the pipe. If the exec fails, the child exits without
  // writing, and the parent's first read comes back short.
  if (pid == 0) {
    ::dup2(fds[1], STDOUT_FILENO);
    ::close(fds[0]);
    ::close(fds[1]);
    ::execl(ZL_TOGGLER, ZL_TOGGLER, dir.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  // The parent's own write end must be closed by now: a pipe ends only when its last writer is
  // gone, so lastAnnounced would otherwise block forever.
  return {pid, fds[0]};
}

// Reads announcements until the pipe ends; returns the last, or -1 if there was none.
long lastAnnounced(int fd) {
  long last = -1, j = 0;
  size_t have = 0;
  char buf[sizeof(long)];
  for (;;) {
    ssize_t n = ::read(fd, buf + have, sizeof buf - have);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    have += static_cast<size_t>(n);
    // A read may return part of a long, so bytes gather in buf until one is whole; an incomplete
    // tail is dropped.
    if (have == sizeof buf) {
      std::memcpy(&j, buf, sizeof j);
      last = j;
      have = 0;
    }
  }
  return last;
}

// Builds a new service on each call, so nothing held from an earlier round can stand in for the
// files.
std::optional<nlohmann::json> storedFlags(const std::string& dir) {
  FileStoreService service(dir, nullptr);
  return service.open("kelvanor_free")->get(kBookmarkKey);
}

TEST(BookmarkCrash, EveryKillLeavesTheFlagsOfJustBeforeOrJustAfterTheLastChange) {
  const long kills = killCount();
  std::string dir = test::freshDir("crash");
  {
    FileStoreService service(dir, nullptr);
    BookmarkFlagStore(service.open("kelvanor_free"), "kelvanor_free", [](const std::string&) {
    }).load(test::kToggledPages);
  }
  // toggledPage gives 1 to 177, so the vector has 178 places and place 0 is never flipped.
  std::vector<bool> onDisk(test::kToggledPages + 1, false);
  std::mt19937 rng(20261224);
  std::uniform_int_distribution<int> delayUs(0, 3000);
  long landedAfter = 0, landedBefore = 0, beforeAnyChange = 0, changes = 0;
  auto began = std::chrono::steady_clock::now();

  for (long k = 0; k < kills; ++k) {
    auto [pid, fd] = startToggler(dir);
    ASSERT_GT(pid, 0);
    // Blocks until the child writes 0, which keeps its start-up time out of the random delay.
    long ready = -1;
    ASSERT_EQ(::read(fd, &ready, sizeof ready), static_cast<ssize_t>(sizeof ready)) << "kill " << k;
    ASSERT_EQ(ready, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    long last = lastAnnounced(fd);
    ::close(fd);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the toggler stopped by itself at kill " << k;

    // The child announces a change before saving it. With last = 5, save 4 had returned and save 5
    // may not have, so the disk holds changes 1 to 4 or 1 to 5. Numbering restarts at 1 with each
    // child.
    std::vector<bool> before = onDisk, after = onDisk;
    if (last > 1) test::applyChanges(before, 1, last - 1);
    if (last > 0) test::applyChanges(after, 1, last);
    auto stored = storedFlags(dir);
    ASSERT_TRUE(stored) << "no flags on disk after kill " << k;
    LoadedFlags loaded = readFlags(stored, test::kToggledPages);
    ASSERT_EQ(loaded.found, StoredFlags::Fitting) << "kill " << k << ": " << stored->dump();
    // The opening 0 was already read above, so a child killed before its first change gives -1
    // here.
    if (last <= 0) {
      ASSERT_EQ(loaded.flags, onDisk) << "kill " << k << " came before any change";
      ++beforeAnyChange;
    } else if (loaded.flags == after) {
      ++landedAfter;
    } else {
      ASSERT_EQ(loaded.flags, before) << "kill " << k << " after change " << last;
      ++landedBefore;
    }
    changes += last > 0 ? last : 0;
    // Either outcome is a valid start: the next child loads these same flags and toggles on from
    // them.
    onDisk = loaded.flags;
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find("unreadable"), std::string::npos)
        << "no store file was ever broken: " << e.path();
  std::printf(
      "crash test: %ld kills in %.1f s, %ld changes; the last change was on disk after %ld, "
      "not yet after %ld; %ld kills came before any change\n",
      kills, seconds, changes, landedAfter, landedBefore, beforeAnyChange);
  RecordProperty("kills", static_cast<int>(kills));
  RecordProperty("landed_after", static_cast<int>(landedAfter));
  RecordProperty("landed_before", static_cast<int>(landedBefore));
}

}  // namespace
}  // namespace zl
