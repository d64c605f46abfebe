// The app started on a bundle or a data folder holding a hostile file: a FIFO, a device, a
// folder, a link out of its folder, a font or a sound cut short, a file-size limit. Each start
// ends by itself, with a warning that names the file and status 0, 1 or 2. Sounds are decoded
// only in a window, so their cases run in one, on SDL's dummy drivers and the real clock.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "tests/support/fixture.h"

namespace zl {
namespace {

namespace fs = std::filesystem;

struct Place {
  fs::path bundle, data, outside;
};

struct HostileStart {
  const char* name;
  std::function<void(const Place&)> make;
  const char* named;  // what standard error must name
  rlim_t fileSizeLimit = RLIM_INFINITY;
  std::function<void(const Place&)> check = nullptr;  // more to look at afterwards
  bool window = false;                                // in a window rather than headless
  int status = -1;                                    // the exit status required, if one is
};

// Replaces a file of the bundle. The bundle is hard links to the built one: the link goes first,
// so the built file itself is never written.
void replace(const fs::path& p, const std::function<void(const fs::path&)>& make) {
  fs::remove_all(p);
  make(p);
}

void writeFile(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

void fifo(const fs::path& p) { ::mkfifo(p.c_str(), 0600); }

std::string font(size_t keep, bool zeroRest) {
  std::string bytes = test::readFile(ZL_BUNDLE "/fonts/NotoNastaliqUrdu-Regular.ttf");
  if (zeroRest) return bytes.substr(0, keep) + std::string(bytes.size() - keep, '\0');
  return bytes.substr(0, keep);
}

// The narration the first page of the book plays at once.
constexpr const char* kFirstSound = "audio/list1_indi_24.opus";

std::string sound(size_t keep) {
  return test::readFile(std::string(ZL_BUNDLE "/") + kFirstSound).substr(0, keep);
}

void noTemporaryLeft(const Place& p) {
  for (const auto& e : fs::directory_iterator(p.data))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

const HostileStart kCases[] = {
    {"SettingsIsAFolder",
     [](const Place& p) {
       replace(p.bundle / "settings.json", [](const fs::path& f) { fs::create_directory(f); });
     },
     "settings.json"},
    {"SettingsIsAFifo", [](const Place& p) { replace(p.bundle / "settings.json", fifo); },
     "settings.json"},
    {"SettingsLinksOutOfTheBundle",
     [](const Place& p) {
       writeFile(p.outside / "settings.json", R"({"isGooglePlayStore": false})");
       replace(p.bundle / "settings.json",
               [&](const fs::path& f) { fs::create_symlink(p.outside / "settings.json", f); });
     },
     "settings.json"},
    {"DocumentIsDevZero",
     [](const Place& p) {
       replace(p.bundle / "document.json",
               [](const fs::path& f) { fs::create_symlink("/dev/zero", f); });
     },
     "document.json"},
    {"DocumentIsAFifo", [](const Place& p) { replace(p.bundle / "document.json", fifo); },
     "document.json"},
    {"AppListIsDevZero",
     [](const Place& p) {
       replace(p.bundle / "self_advert" / "app_list.xml",
               [](const fs::path& f) { fs::create_symlink("/dev/zero", f); });
     },
     "app_list.xml"},
    {"LogoLinksOutOfTheBundle",
     [](const Place& p) {
       fs::copy_file(ZL_BUNDLE "/self_advert/logo/azan.png", p.outside / "azan.png");
       replace(p.bundle / "self_advert" / "logo" / "azan.png",
               [&](const fs::path& f) { fs::create_symlink(p.outside / "azan.png", f); });
     },
     "azan.png"},
    {"UrduFontZeroedAfterItsHeader",
     [](const Place& p) {
       replace(p.bundle / "fonts" / "NotoNastaliqUrdu-Regular.ttf",
               [](const fs::path& f) { writeFile(f, font(1024, true)); });
     },
     "NotoNastaliqUrdu-Regular.ttf"},
    {"UrduFontTruncated",
     [](const Place& p) {
       replace(p.bundle / "fonts" / "NotoNastaliqUrdu-Regular.ttf",
               [](const fs::path& f) { writeFile(f, font(200000, false)); });
     },
     "NotoNastaliqUrdu-Regular.ttf"},
    // A window proves the fonts on a thread of its own, beside the document's reading.
    {.name = "UrduFontTruncatedInAWindow",
     .make =
         [](const Place& p) {
           replace(p.bundle / "fonts" / "NotoNastaliqUrdu-Regular.ttf",
                   [](const fs::path& f) { writeFile(f, font(200000, false)); });
         },
     .named = "NotoNastaliqUrdu-Regular.ttf: it is broken",
     .window = true,
     .status = 1},
    {"StoreIsAFifo", [](const Place& p) { fifo(p.data / "kelvanor_free.json"); },
     "kelvanor_free.json"},
    {"StoreIsDevZero",
     [](const Place& p) { fs::create_symlink("/dev/zero", p.data / "kelvanor_free.json"); },
     "kelvanor_free.json"},
    {"StoreLinksOutOfTheDataFolder",
     [](const Place& p) {
       writeFile(p.outside / "store.json", R"({"arrBookMe": [true, true]})");
       fs::create_symlink(p.outside / "store.json", p.data / "kelvanor_free.json");
     },
     "kelvanor_free.json", RLIM_INFINITY,
     [](const Place& p) {
       EXPECT_EQ(test::readFile((p.outside / "store.json").string()),
                 R"({"arrBookMe": [true, true]})");
       for (const auto& e : fs::directory_iterator(p.data))
         EXPECT_EQ(test::readFile(e.path().string()).find("[true,true]"), std::string::npos)
             << e.path();
     }},
    {"LockFileLinksOutOfTheDataFolder",
     [](const Place& p) {
       fs::create_symlink(p.outside / "planted.lock", p.data / ".kelvanor_free.json.lock");
     },
     ".kelvanor_free.json.lock", RLIM_INFINITY,
     [](const Place& p) { EXPECT_FALSE(fs::exists(p.outside / "planted.lock")); }},
    {"DataFolderIsAFile",
     [](const Place& p) {
       fs::remove_all(p.data);
       writeFile(p.data, "a file");
     },
     "is not a folder"},
    {"FileSizeLimit", [](const Place&) {}, "file-size limit", 256, noTemporaryLeft},
    {.name = "SoundIsAFifo",
     .make = [](const Place& p) { replace(p.bundle / kFirstSound, fifo); },
     .named = "list1_indi_24.opus is a FIFO",
     .window = true},
    {.name = "SoundIsAFolder",
     .make =
         [](const Place& p) {
           replace(p.bundle / kFirstSound, [](const fs::path& f) { fs::create_directory(f); });
         },
     .named = "list1_indi_24.opus is a folder",
     .window = true},
    {.name = "SoundLinksOutOfTheBundle",
     .make =
         [](const Place& p) {
           fs::copy_file(p.bundle / kFirstSound, p.outside / "list1_indi_24.opus");
           replace(p.bundle / kFirstSound, [&](const fs::path& f) {
             fs::create_symlink(p.outside / "list1_indi_24.opus", f);
           });
         },
     .named = "list1_indi_24.opus links outside",
     .window = true},
    // Cut in its middle it opens and would stop mid-word; cut in its header it opens not at all.
    {.name = "SoundCutShort",
     .make =
         [](const Place& p) {
           replace(p.bundle / kFirstSound, [](const fs::path& f) { writeFile(f, sound(100000)); });
         },
     .named = "list1_indi_24.opus is cut short",
     .window = true},
    {.name = "SoundCutInItsHeader",
     .make =
         [](const Place& p) {
           replace(p.bundle / kFirstSound, [](const fs::path& f) { writeFile(f, sound(60)); });
         },
     .named = "list1_indi_24.opus has an unsupported or broken header",
     .window = true},
};

class HostileStartCase : public ::testing::TestWithParam<HostileStart> {};

TEST_P(HostileStartCase, EndsWithoutHangingAndNamesTheFile) {
  const HostileStart& c = GetParam();
  const fs::path root = test::freshDir("hostile-start");
  Place p{root / "bundle", root / "data", root / "outside"};
  fs::copy(ZL_BUNDLE, p.bundle, fs::copy_options::recursive | fs::copy_options::create_hard_links);
  fs::create_directories(p.data);
  fs::create_directories(p.outside);
  c.make(p);
  const std::string script = (root / "mark.txt").string(), err = (root / "err.txt").string();
  if (c.window)
    // On the real clock: the book's first page, whose narration starts at once.
    std::ofstream(script) << "wait 500\ntap mcPlay.btnPlay\nwait 2000\n";
  else
    std::ofstream(script) << "wait 1000\ntap mcPlay.btnPlay\nwait 400\n"
                             "tap mcCon.mcBookMe.mcBookMark\nwait 1000\n"
                             // Back to the start screen, where the strip loads its list and logos.
                             "tap btnBack\nwait 2000\n";

  auto start = std::chrono::steady_clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    std::freopen("/dev/null", "w", stdout);
    std::freopen(err.c_str(), "w", stderr);
    rlimit lim{c.fileSizeLimit, c.fileSizeLimit};
    ::setrlimit(RLIMIT_FSIZE, &lim);
    if (c.window) {
      ::setenv("SDL_VIDEODRIVER", "dummy", 1);
      ::setenv("SDL_AUDIODRIVER", "dummy", 1);
      ::execl(ZL_EXE, ZL_EXE, "--bundle", p.bundle.c_str(), "--data-dir", p.data.c_str(),
              "--script", script.c_str(), static_cast<char*>(nullptr));
    } else {
      ::execl(ZL_EXE, ZL_EXE, "--headless", "--bundle", p.bundle.c_str(), "--data-dir",
              p.data.c_str(), "--script", script.c_str(), static_cast<char*>(nullptr));
    }
    ::_exit(127);
  }
  int status = 0;
  pid_t done = 0;
  while ((done = ::waitpid(pid, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (done == 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    FAIL() << "still running after 10 s";
  }
  // A hang is what this catches (the 10 s above), not a time: a sanitizer build takes longer.
  const std::string said = test::readFile(err);
  if (c.window && said.find("has no window") != std::string::npos)
    GTEST_SKIP() << "this build has no window";
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status) << "\n" << said;
  EXPECT_LE(WEXITSTATUS(status), 2) << said;
  if (c.status >= 0) {
    EXPECT_EQ(WEXITSTATUS(status), c.status) << said;
  }
  EXPECT_NE(said.find(c.named), std::string::npos) << said;
  if (c.check) c.check(p);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileStartCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zl
