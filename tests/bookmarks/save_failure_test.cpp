// Marks that cannot be saved, on the real store: the app, driven line by line through its
// standard input, marks pages while its data folder is read-only, then a file, then a folder
// again. Each kind of failure is told on screen once, the marks stay in memory, and the first
// change once the folder is back writes them all.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/fixture.h"

namespace zl {
namespace {

namespace fs = std::filesystem;

// Run as root, the app is run as nobody: root writes into any folder, read-only or not.
constexpr uid_t kNobody = 65534;

void becomeTheUser() {
  if (::geteuid() != 0) return;
  if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(126);
}

bool giveToTheApp(const fs::path& dir) {
  return ::geteuid() != 0 || ::chown(dir.c_str(), kNobody, kNobody) == 0;
}

// Whether the app's user could still write into `dir`: then no folder here is read-only to it.
bool writableByTheApp(const fs::path& dir) {
  pid_t pid = ::fork();
  if (pid == 0) {
    becomeTheUser();
    int fd = ::open((dir / "probe").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ::_exit(fd >= 0 ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  std::error_code ec;
  fs::remove(dir / "probe", ec);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The app on the headless driver, reading its script from a pipe.
class DrivenApp {
 public:
  DrivenApp(const fs::path& data, const fs::path& err) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      ::close(in[1]);
      ::close(out[0]);
      std::freopen(err.c_str(), "w", stderr);
      becomeTheUser();
      ::execl(ZL_EXE, ZL_EXE, "--headless", "--bundle", ZL_BUNDLE, "--data-dir", data.c_str(),
              "--script", "-", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    to_ = in[1];
    from_ = out[0];
  }
  ~DrivenApp() {
    if (to_ >= 0) ::close(to_);
    if (from_ >= 0) ::close(from_);
    if (pid_ > 0 && !ended_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  // Runs the commands and returns the dump that follows them; null when the app said nothing
  // for a long while (a hang, not a slow build).
  nlohmann::json dumpAfter(const std::string& commands) {
    const std::string all = commands + "dump\n";
    if (::write(to_, all.data(), all.size()) != static_cast<ssize_t>(all.size())) return nullptr;
    std::string line;
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
      size_t nl = pending_.find('\n');
      if (nl != std::string::npos) {
        line = pending_.substr(0, nl);
        pending_.erase(0, nl + 1);
        return nlohmann::json::parse(line);
      }
      pollfd p{from_, POLLIN, 0};
      if (::poll(&p, 1, 1000) < 0 || std::chrono::steady_clock::now() > give_up) return nullptr;
      if (!(p.revents & (POLLIN | POLLHUP))) continue;
      char buf[65536];
      ssize_t n = ::read(from_, buf, sizeof buf);
      if (n <= 0) return nullptr;
      pending_.append(buf, static_cast<size_t>(n));
    }
  }

  // Ends the script and returns the exit status, -1 when it did not end by itself.
  int finish() {
    ::close(to_);
    to_ = -1;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    ended_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  bool started() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
  int to_ = -1, from_ = -1;
  bool ended_ = false;
  std::string pending_;
};

std::string markPage(int page) {
  return "tap btnPage\nwait 300\ntype mcPageDialog.txtPage " + std::to_string(page) +
         "\ntap mcPageDialog.btnGo\nwait 1000\ntap mcCon.mcBookMe.mcBookMark\nwait 1000\n";
}

std::string marked(const nlohmann::json& flags) {
  std::string pages;
  for (size_t i = 0; i < flags.size(); ++i)
    if (flags[i].get<bool>()) pages.append(" ").append(std::to_string(i));
  return pages;
}

std::string message(const nlohmann::json& dump) {
  return dump["dialog"].is_null() ? std::string() : dump["dialog"]["message"].get<std::string>();
}

TEST(SaveFailure, EachKindIsToldOnceAndTheFolderBackWritesEveryMarkKept) {
  const fs::path root = test::freshDir("save-failure");
  const fs::path data = root / "data", store = data / "kelvanor_free.json";
  fs::create_directories(data);
  ASSERT_TRUE(giveToTheApp(data));
  ::chmod(data.c_str(), 0555);
  if (writableByTheApp(data)) GTEST_SKIP() << "no folder here is read-only to the app";

  DrivenApp app(data, root / "err.txt");
  ASSERT_TRUE(app.started());
  nlohmann::json d = app.dumpAfter("wait 1000\ntap mcPlay.btnPlay\nwait 400\n");
  ASSERT_FALSE(d.is_null()) << test::readFile((root / "err.txt").string());
  EXPECT_TRUE(d["dialog"].is_null()) << "the fresh list it could not write is not the user's";

  d = app.dumpAfter(markPage(12));
  EXPECT_NE(message(d).find("could not be saved"), std::string::npos) << d["dialog"];
  EXPECT_NE(message(d).find("read-only"), std::string::npos) << d["dialog"];
  EXPECT_EQ(marked(d["statics"]["arrBookMe"]), " 12") << "kept in memory";
  EXPECT_FALSE(fs::exists(store));

  d = app.dumpAfter("answer OK\n" + markPage(20));
  EXPECT_TRUE(d["dialog"].is_null()) << "the same kind is told once: " << d["dialog"];
  EXPECT_EQ(marked(d["statics"]["arrBookMe"]), " 12 20");

  // Another kind is told in its turn.
  fs::remove_all(data);
  std::ofstream(data) << "a file";
  d = app.dumpAfter(markPage(33));
  EXPECT_NE(message(d).find("not a folder"), std::string::npos) << d["dialog"];
  EXPECT_EQ(marked(d["statics"]["arrBookMe"]), " 12 20 33");

  // The folder is back: the next change writes every mark kept, and says nothing.
  fs::remove(data);
  fs::create_directory(data);
  ASSERT_TRUE(giveToTheApp(data));
  d = app.dumpAfter("answer OK\n" + markPage(40));
  EXPECT_TRUE(d["dialog"].is_null()) << d["dialog"];
  ASSERT_TRUE(fs::exists(store));
  EXPECT_EQ(marked(nlohmann::json::parse(test::readFile(store.string())).at("arrBookMe")),
            " 12 20 33 40");

  // Broken again, after a save went through: told again, as news.
  ::chmod(data.c_str(), 0555);
  d = app.dumpAfter(markPage(41));
  EXPECT_NE(message(d).find("read-only"), std::string::npos) << d["dialog"];
  EXPECT_EQ(app.finish(), 0) << test::readFile((root / "err.txt").string());
  ::chmod(data.c_str(), 0755);
}

}  // namespace
}  // namespace zl
