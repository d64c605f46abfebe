// The scripted driver, in-process and as the real executable.

#include "app/driver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "tests/support/fixture.h"

namespace zl {
namespace {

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
  EXPECT_EQ(d["tick"], 4);
  EXPECT_EQ(d["tree"]["class"], "Root");
  EXPECT_EQ(d["tree"]["frame"], 1);
  EXPECT_EQ(d["tree"]["label"], "start");
  EXPECT_EQ(d["tree"]["playing"], false);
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
  EXPECT_EQ(d["dialog"], nullptr);
  EXPECT_EQ(d["exited"], false);
}

TEST(Driver, TypeGetAndDragReachTheApplication) {
  test::Harness h(test::fixtureDocument());
  h.rt->start();
  int moves = 0;
  h.rt->stage().addListener(ev::PointerMove, h.root(), "m", [&](Event&) { ++moves; });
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
  for (Case c : {Case{"wait 10\nfly 3\n", "line 2"}, Case{"wait abc\n", "line 1"},
                 Case{"dump\n\ntap 1\n", "line 3"}, Case{"frames -1\n", "line 1"},
                 Case{"tap nowhere.at.all\n", "line 1"}, Case{"answer YES!\n", "line 1"},
                 Case{"type btnGo 12\n", "line 1"}, Case{"key xyz\n", "line 1"},
                 Case{"press 1\n", "line 1"}}) {
    test::Harness h(test::fixtureDocument());
    h.rt->start();
    ScriptRun r = script(h, c.script);
    EXPECT_EQ(r.status, 2) << c.script;
    EXPECT_NE(r.err.find(c.line), std::string::npos) << c.script << " -> " << r.err;
  }
}

std::string runExe(const std::string& args, const std::string& input, int& status) {
  std::string dir = test::freshDir("exe");
  std::string in = dir + "/script.txt";
  { std::ofstream(in) << input; }
  std::string cmd = std::string(ZL_EXE) + " " + args + " --data-dir " + dir +
                    "/data --script - < " + in + " 2>" + dir + "/err.txt";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int rc = pclose(p);
  status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out + test::readFile(dir + "/err.txt");
}

TEST(Driver, ExecutableRunsAScriptOnAFixtureBundle) {
  std::string bundle = std::string(ZL_FIXTURES) + "/bundle";
  int status = -1;
  std::string out = runExe("--headless --bundle " + bundle, "frames 3\ndump\n", status);
  ASSERT_EQ(status, 0) << out;
  nlohmann::json d = nlohmann::json::parse(out.substr(0, out.find('\n')));
  EXPECT_EQ(d["tick"], 3);
  EXPECT_EQ(d["tree"]["class"], "Root");

  out = runExe("--headless --bundle " + bundle, "frames 1\nbogus\n", status);
  EXPECT_EQ(status, 2);
  EXPECT_NE(out.find("line 2"), std::string::npos) << out;
}

}  // namespace
}  // namespace zl
