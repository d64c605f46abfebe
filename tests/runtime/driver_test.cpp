// The scripted driver, in-process and as the real executable.

#include "app/driver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "tests/render/test_fonts.h"
#include "tests/support/fixture.h"

namespace zl {
namespace {

// Runs scripted sessions two ways and checks what comes back. script() feeds text to runScript on
// a Harness runtime in this process, while runExe() and runCommand() start the built executable
// through a shell. Both ways yield a status and text: 0 when the script finished, 2 for a refused
// script and, from the executable, 1 for a bundle without fonts. The in-process tests call start()
// before the script runs and may read the runtime afterwards, since the script leaves its state
// there.
struct ScriptRun {
  int status;
  std::string out, err;
};

ScriptRun script(test::Harness& h, const std::string& text) {
  std::istringstream in(text);
  std::ostringstream out, err;
  int status = runScript(in, *h.rt, h.platform, out, err);
  return {status, out.str(), err.str()};
}

TEST(Driver, DumpShowsTreeSoundAndServices) {
  test::Harness h(test::fixtureDocument());
  h.rt->start();
  ScriptRun r = script(h, "# a comment\nwait 100\ntap btnGo\nframes 2\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  nlohmann::json d = nlohmann::json::parse(r.out);
  // 100 ms hold two ticks (41.7 and 83.3 ms); two more frames end on the fourth.
  EXPECT_NEAR(d["time"].get<double>(), 1000.0 * 4 / 24, 1e-6);
  // The wait stops between ticks, so two more frames reach tick 4 at 166.7 ms, not 100 + 83.3 =
  // 183.3 ms.
  EXPECT_EQ(d["tick"], 4);
  EXPECT_EQ(d["tree"]["class"], "Root");
  EXPECT_EQ(d["tree"]["frame"], 1);
  EXPECT_EQ(d["tree"]["label"], "start");
  EXPECT_EQ(d["tree"]["playing"], false);
  // Without this flag the loop would pass unnoticed if no child were named btnGo.
  bool sawButton = false;
  for (const auto& c : d["tree"]["children"])
    if (c["name"] == "btnGo") {
      sawButton = true;
      EXPECT_EQ(c["kind"], "button");
      EXPECT_EQ(c["x"], 100);
      EXPECT_EQ(c["width"], 100);
    }
  EXPECT_TRUE(sawButton);
  for (const char* k :
       {"statics", "sound", "log", "opened", "shares", "mails", "dialog", "exited", "store"})
    EXPECT_TRUE(d.contains(k)) << k;
  // Indexing a non-const json object by a missing key inserts null, so this check means something
  // only because contains() has already found the key.
  EXPECT_EQ(d["dialog"], nullptr);
  EXPECT_EQ(d["exited"], false);
}

TEST(Driver, TypeGetAndDragReachTheApplication) {
  test::Harness h(test::fixtureDocument());
  h.rt->start();
  int moves = 0;
  h.rt->stage().addListener(ev::PointerMove, h.root(), "m", [&](Event&) { ++moves; });
  // The field drops the x from 12x3. The drag's last number is its duration; typing and get take
  // no clock time, so now() ends at 220.
  ScriptRun r = script(h, "type txtIn 12x3\nget txtIn\ndrag 10 10 200 10 220\n");
  ASSERT_EQ(r.status, 0) << r.err;
  nlohmann::json t = nlohmann::json::parse(r.out);
  EXPECT_EQ(t["text"], "123");
  EXPECT_EQ(moves, 10);
  EXPECT_NEAR(h.rt->now(), 220, 1e-6);
}

TEST(Driver, BadLinesStopWithStatusTwoNamingTheLine) {
  struct Case {
    const char* script;
    const char* line;
  };
  for (Case c :
       {Case{"wait 10\nfly 3\n", "line 2"}, Case{"wait abc\n", "line 1"},
        Case{"dump\n\ntap 1\n", "line 3"}, Case{"frames -1\n", "line 1"},
        Case{"tap nowhere.at.all\n", "line 1"}, Case{"answer YES!\n", "line 1"},
        Case{"type btnGo 12\n", "line 1"}, Case{"key xyz\n", "line 1"}, Case{"press 1\n", "line 1"},
        // Bounded, so a typo cannot run for days.
        Case{"wait 1e308\n", "line 1"}, Case{"wait 86400001\n", "line 1"},
        Case{"frames 10000001\n", "line 1"}, Case{"drag 1 1 2 2 1e308\n", "line 1"}}) {
    // A new harness for each case, so the lines that ran before one error cannot affect the next
    // case.
    test::Harness h(test::fixtureDocument());
    h.rt->start();
    ScriptRun r = script(h, c.script);
    EXPECT_EQ(r.status, 2) << c.script;
    EXPECT_NE(r.err.find(c.line), std::string::npos) << c.script << " -> " << r.err;
  }
}

TEST(Driver, TypeTakesALongTextWhole) {
  test::Harness h(test::fixtureDocument());
  h.rt->start();
  // Digits only, because txtIn drops letters and the comparison needs all 200000 characters kept.
  std::string digits(200000, '7');
  ScriptRun r = script(h, "type txtIn " + digits + "\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(h.at<TextField>("txtIn")->text(), digits);
}

// A copy of the fixture bundle with the system's fonts, as start-up needs them.
std::string fixtureBundleWithFonts() {
  namespace fs = std::filesystem;
  fs::path b = test::freshDir("bundle");
  fs::copy_file(std::string(ZL_FIXTURES) + "/bundle/document.json", b / "document.json");
  fs::create_directory_symlink(testing::testFontDir(), b / "fonts");
  return b.string();
}

// Standard output, then standard error, of a shell command line, and its exit status.
std::string runCommand(const std::string& cmd, int& status) {
  // The popen pipe carries standard output only, so standard error goes to a file, read once
  // pclose has waited for the command to end.
  std::string err = test::freshDir("err") + "/err.txt";
  FILE* p = popen((cmd + " 2>" + err).c_str(), "r");
  std::string out;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  int rc = pclose(p);
  // The raw wait status holds an exit code only after a normal exit; otherwise the caller gets -1,
  // which matches no expected status.
  status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out + test::readFile(err);
}

std::string runExe(const std::string& args, const std::string& input, int& status) {
  std::string dir = test::freshDir("exe");
  // The script is written and closed before the command starts, then reaches the executable on
  // standard input, which "--script -" reads.
  std::string in = dir + "/script.txt";
  { std::ofstream(in) << input; }
  return runCommand(
      std::string(ZL_EXE) + " " + args + " --data-dir " + dir + "/data --script - < " + in, status);
}

TEST(Driver, ExecutableRunsAScriptOnAFixtureBundle) {
  std::string bundle = fixtureBundleWithFonts();
  int status = -1;
  std::string out = runExe("--headless --bundle " + bundle, "frames 3\ndump\n", status);
  ASSERT_EQ(status, 0) << out;
  // The error text follows standard output in the same string, so only the first line, the whole
  // dump, is parsed.
  nlohmann::json d = nlohmann::json::parse(out.substr(0, out.find('\n')));
  EXPECT_EQ(d["tick"], 3);
  EXPECT_EQ(d["tree"]["class"], "Root");

  out = runExe("--headless --bundle " + bundle, "frames 1\nbogus\n", status);
  EXPECT_EQ(status, 2);
  EXPECT_NE(out.find("line 2"), std::string::npos) << out;
}

TEST(Driver, ExecutableRefusesAScriptThatIsAFolder) {
  std::string dir = test::freshDir("exe");
  int status = -1;
  // Calls runCommand directly because runExe always passes "--script -" and could not name a
  // folder.
  std::string out =
      runCommand(std::string(ZL_EXE) + " --headless --bundle " + fixtureBundleWithFonts() +
                     " --data-dir " + dir + " --script " + dir,
                 status);
  EXPECT_EQ(status, 2) << out;
  EXPECT_NE(out.find("is a folder"), std::string::npos) << out;
}

TEST(Driver, ExecutableRefusesABundleWithoutFonts) {
  int status = -1;
  std::string out =
      runExe("--headless --bundle " + std::string(ZL_FIXTURES) + "/bundle", "dump\n", status);
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("NotoNastaliqUrdu-Regular.ttf"), std::string::npos) << out;
  EXPECT_EQ(out.find("\"tree\""), std::string::npos) << "nothing ran";
}

}  // namespace
}  // namespace zl
