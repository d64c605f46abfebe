// The desktop's opener is watched to its end: an address it fails to open (no application for
// it) is reported, one it opens is not, and a missing opener is said at once.

#include "platform/sdl/url_opener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/fixture.h"

namespace zl::sdl {
namespace {

// PATH holds only a folder with a stand-in xdg-open that ends with `status`, for one test.
struct StandInOpener {
  explicit StandInOpener(const char* status) : dir(test::freshDir("opener")) {
    if (status) {
      const std::string exe = dir + "/xdg-open";
      std::ofstream(exe) << "#!/bin/sh\nexit " << status << "\n";
      ::chmod(exe.c_str(), 0755);
    }
    const char* was = std::getenv("PATH");
    saved = was ? was : "";
    ::setenv("PATH", dir.c_str(), 1);
  }
  ~StandInOpener() { ::setenv("PATH", saved.c_str(), 1); }
  std::string dir, saved;
};

std::vector<std::string> failuresWithin(UrlOpener& opener, int ms) {
  std::vector<std::string> got;
  for (int waited = 0; waited < ms && got.empty(); waited += 20) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    got = opener.takeFailures();
  }
  return got;
}

TEST(UrlOpener, ReportsOnlyTheAddressesItsOpenerFailed) {
  struct Case {
    const char* status;
    bool reported;
  };
  for (Case c : {Case{"4", true}, Case{"3", true}, Case{"0", false}}) {
    StandInOpener standIn(c.status);
    UrlOpener opener;
    std::string why;
    ASSERT_TRUE(opener.start("mailto:someone@example.org", why)) << why;
    std::vector<std::string> failed = failuresWithin(opener, c.reported ? 5000 : 400);
    if (c.reported)
      EXPECT_EQ(failed, std::vector<std::string>{"mailto:someone@example.org"}) << c.status;
    else
      EXPECT_TRUE(failed.empty()) << c.status;
  }
}

TEST(UrlOpener, AMissingOpenerIsSaidAtOnce) {
  StandInOpener none(nullptr);
  UrlOpener opener;
  std::string why;
  EXPECT_FALSE(opener.start("https://example.org/", why));
  EXPECT_FALSE(why.empty());
}

}  // namespace
}  // namespace zl::sdl
