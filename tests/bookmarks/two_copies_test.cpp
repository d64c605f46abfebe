// Two copies of the app on one data folder, free-running: one marks the odd pages, the other
// the even ones, each saving after every mark. Every round must leave every mark of both.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/fixture.h"

namespace zl {
namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 20;
constexpr int kPages = 40;  // each copy marks 20 of pages 1 to 40

// A driver script that opens the book and goes through the page dialog to every page of the
// given parity, marking each. Pages are named, not walked to: the book reopens where either copy
// was last.
std::string markingScript(const std::string& dir, int parity) {
  std::string path = dir + "/marks-" + std::to_string(parity) + ".txt";
  std::ofstream s(path);
  s << "wait 1000\ntap mcPlay.btnPlay\nwait 400\n";
  for (int page = 1; page <= kPages; ++page)
    if (page % 2 == parity)
      s << "tap btnPage\nwait 300\ntype mcPageDialog.txtPage " << page
        << "\ntap mcPageDialog.btnGo\nwait 1000\ntap mcCon.mcBookMe.mcBookMark\nwait 1000\n";
  return path;
}

pid_t start(const std::string& script, const std::string& data, const std::string& err) {
  pid_t pid = ::fork();
  if (pid == 0) {
    std::freopen("/dev/null", "w", stdout);
    std::freopen(err.c_str(), "w", stderr);
    ::execl(ZL_EXE, ZL_EXE, "--headless", "--bundle", ZL_BUNDLE, "--data-dir", data.c_str(),
            "--script", script.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

TEST(TwoCopies, MarkingOddAndEvenPagesAtOnceLosesNoMark) {
  const std::string work = test::freshDir("copies");
  const std::string odd = markingScript(work, 1), even = markingScript(work, 0);
  int kept = 0;
  for (int round = 0; round < kRounds; ++round) {
    const std::string data = work + "/data-" + std::to_string(round);
    pid_t a = start(odd, data, work + "/odd.err");
    pid_t b = start(even, data, work + "/even.err");
    int sa = 0, sb = 0;
    ASSERT_EQ(::waitpid(a, &sa, 0), a);
    ASSERT_EQ(::waitpid(b, &sb, 0), b);
    ASSERT_TRUE(WIFEXITED(sa) && WEXITSTATUS(sa) == 0) << test::readFile(work + "/odd.err");
    ASSERT_TRUE(WIFEXITED(sb) && WEXITSTATUS(sb) == 0) << test::readFile(work + "/even.err");
    nlohmann::json flags =
        nlohmann::json::parse(test::readFile(data + "/kelvanor_free.json")).at("arrBookMe");
    ASSERT_EQ(flags.size(), 178u);
    std::string lost;
    for (int page = 1; page < 178; ++page) {
      bool marked = flags[static_cast<size_t>(page)].get<bool>();
      if (page <= kPages && marked) ++kept;
      if (page <= kPages && !marked) lost.append(" ").append(std::to_string(page));
      EXPECT_TRUE(page <= kPages || !marked) << "round " << round << ": page " << page;
    }
    EXPECT_EQ(lost, "") << "round " << round << " lost the marks of these pages";
  }
  EXPECT_EQ(kept, kRounds * kPages);
}

}  // namespace
}  // namespace zl
