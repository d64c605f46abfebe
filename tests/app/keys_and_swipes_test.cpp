// Swipes turn pages on "main"; the Back, Menu and Search keys and the exit confirmation.

#include "input/touch_tool.h"
#include "tests/app/app_fixture.h"

namespace zl {
namespace {

using test::App;

// Into the book and onto a page.
void onPage(App& app, int page) {
  app.openBook();
  app.turnTo(page);
}

// Turns a clock time into a relative wait: with the clock at 40, a target of 2999 waits 2959 ms.
// The target must not lie behind the clock, or the wait comes out negative.
void waitUntil(App& app, double ms) {
  app.run("wait " + std::to_string(ms - app.rt->now()) + "\n");
}

// One stroke from (x1, y1) to (x2, y2), begun on the given page, and the page that must be open
// afterwards.
struct SwipeCase {
  const char* name;
  int page;
  double x1, y1, x2, y2;
  int expected;
};

// Test listings name the case, not its bytes.
void PrintTo(const SwipeCase& c, std::ostream* os) { *os << c.name; }

class Swipes : public ::testing::TestWithParam<SwipeCase> {};

TEST_P(Swipes, TurnThePageAsTheStrokeSays) {
  const SwipeCase& c = GetParam();
  App app = App::mini();
  onPage(app, c.page);
  // Play is shown by hand, so that a page turn can be seen to hide it and a refused stroke to
  // leave it alone.
  app.at("btnPlay")->setVisible(true);
  std::ostringstream drag;
  drag << "drag " << c.x1 << " " << c.y1 << " " << c.x2 << " " << c.y2 << "\n";
  app.run(drag.str());
  EXPECT_EQ(app.page(), c.expected);
  if (c.expected != c.page) {
    EXPECT_FALSE(app.shown("btnPlay")) << "a page step by swipe hides Play";
    EXPECT_EQ(app.pageText(), Zelvaro::getPageNumber(c.expected, 177));
  } else {
    EXPECT_TRUE(app.shown("btnPlay"));
  }
}

// The stroke must be longer than 100 across: 10.9 to 111.2 is 100.3 and turns, while 10 to 110 is
// exactly 100 and does not. It must also go further across than down, so 150 by 150 is refused.
// Pages 1 and 177 are the ends, with no wrapping round.
INSTANTIATE_TEST_SUITE_P(
    Cases, Swipes,
    ::testing::Values(SwipeCase{"RightwardShowsTheNextPage", 5, 10.9, 600, 111.2, 604, 6},
                      SwipeCase{"HundredUnitsIsNotEnough", 5, 10, 600, 110, 600, 5},
                      SwipeCase{"LeftwardShowsThePreviousPage", 5, 400, 600, 200, 590, 4},
                      SwipeCase{"EqualAcrossAndDown", 5, 100, 300, 250, 450, 5},
                      SwipeCase{"RightwardOnTheLastPage", 177, 100, 600, 400, 600, 177},
                      SwipeCase{"LeftwardOnPageOne", 1, 400, 600, 100, 600, 1},
                      SwipeCase{"OverTheControlsStillTurns", 9, 50, 1280, 500, 1290, 10}),
    [](const auto& info) { return std::string(info.param.name); });

// Both strokes are 390 units long, enough to turn a page on "main", so only the frame the app is
// on can stop them.
TEST(Swipe, OffMainNothingTurns) {
  App app = App::mini();
  app.run("drag 10 600 400 600\n");
  EXPECT_EQ(app.root().currentFrame(), 1);
  app.openBook();
  app.root().gotoAndStop("play");
  app.run("drag 10 600 400 600\n");
  EXPECT_EQ(app.root().currentLabel(), "play");
}

TEST(Swipe, OverTheOpenPageDialogTurnsAndLeavesItOpen) {
  App app = App::mini();
  onPage(app, 20);
  app.run("tap btnPage\n");
  ASSERT_TRUE(app.shown("mcPageDialog"));
  app.run("drag 400 200 100 200\n");
  EXPECT_EQ(app.page(), 19);
  EXPECT_TRUE(app.shown("mcPageDialog"));
}

// Going back to frame 1 runs its start-up code again. A second touch tool would turn two pages for
// one stroke, and a second key listener would step back twice for one press.
TEST(Swipe, OneToolAndOneKeyListenerHoweverOftenTheStartUpFrameRuns) {
  App app = App::mini();
  app.root().gotoAndStop("start");
  app.root().gotoAndStop(1);
  app.root().gotoAndStop("start");
  app.root().gotoAndStop(1);
  int tools = 0;
  for (const auto& c : app.root().children()) tools += dynamic_cast<TouchTool*>(c.get()) != nullptr;
  EXPECT_EQ(tools, 1);
  app.openBook();
  app.turnTo(5);
  app.run("drag 10 600 300 600\n");
  EXPECT_EQ(app.page(), 6) << "one stroke, one page";
  // Well past the three seconds, so that Back steps one page rather than leaving for "play".
  waitUntil(app, 5000);
  app.run("key back\n");
  EXPECT_EQ(app.page(), 5) << "one Back press, one step";
}

// Back compares the clock with lastTime, which starts at 0. At 2999 the gap is too short and the
// book is left; at 3000 the page steps from 5 to 4 and lastTime becomes 3000. A press at 3500 is
// only 500 ms later, so it leaves.
TEST(BackKey, StepsBackAfterThreeSecondsAndLeavesOnAQuickSecondPress) {
  App early = App::mini();
  onPage(early, 5);
  waitUntil(early, 2999);
  early.run("key back\n");
  EXPECT_EQ(early.root().currentLabel(), "play") << "2999 ms after start-up is a quick press";

  App app = App::mini();
  onPage(app, 5);
  waitUntil(app, 3000);
  app.run("key back\n");
  EXPECT_EQ(app.page(), 4);
  EXPECT_EQ(app.pageText(), "04");
  EXPECT_TRUE(app.shown("btnPrev"));
  EXPECT_FALSE(app.shown("btnPlay"));
  EXPECT_EQ(app.root().lastTime, 3000);
  app.run("wait 500\nkey back\n");
  EXPECT_EQ(app.root().currentLabel(), "play");
  EXPECT_EQ(app.root().lastTime, 3500);
  EXPECT_TRUE(app.dump()["dialog"].is_null());
  // The app is now on "play", where Back asks before exiting instead of moving between frames.
  app.run("key back\n");
  EXPECT_EQ(app.dump()["dialog"]["title"], "Confirmation");
  EXPECT_FALSE(app.platform.exited()) << "Back's own leaving is prevented";
}

// At 9000 ms the press is not a quick one, yet there is no page before the first, so Back leaves
// and lastTime keeps its 0.
TEST(BackKey, OnPageOneLeavesForPlayWithoutTouchingTheTime) {
  App app = App::mini();
  app.openBook();
  waitUntil(app, 9000);
  app.run("key back\n");
  EXPECT_EQ(app.root().currentLabel(), "play");
  EXPECT_EQ(app.root().lastTime, 0);
}

TEST(ExitConfirmation, BackOffMainAndSearchAnywhereAskAndOnlyYesExits) {
  struct Case {
    const char* name;
    std::function<void(App&)> to;
    const char* key;
  };
  std::vector<Case> cases{
      {"BackOnStartUp", [](App&) {}, "back"},
      {"BackOnStart", [](App& a) { a.root().gotoAndStop("start"); }, "back"},
      {"BackOnPlay", [](App& a) { a.root().gotoAndStop("play"); }, "back"},
      {"SearchOnMain", [](App& a) { a.openBook(); }, "search"},
      {"SearchOnStartUp", [](App&) {}, "search"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app = App::mini();
    c.to(app);
    // Noted before the key, to show that asking and answering NO! leave the app where it was.
    int frame = app.root().currentFrame();
    app.run(std::string("key ") + c.key + "\n");
    nlohmann::json d = app.dump();
    ASSERT_FALSE(d["dialog"].is_null());
    EXPECT_EQ(d["dialog"]["title"], "Confirmation");
    EXPECT_EQ(d["dialog"]["message"], "Do you really want to exit?");
    EXPECT_EQ(d["dialog"]["buttons"], nlohmann::json::array({"YES!", "NO!"}));
    app.run("answer NO!\n");
    EXPECT_FALSE(app.platform.exited());
    EXPECT_EQ(app.root().currentFrame(), frame);
    EXPECT_TRUE(app.dump()["dialog"].is_null());
    // The same key must be able to ask again after a NO!, and this time the answer ends the app.
    app.run(std::string("key ") + c.key + "\nanswer YES!\n");
    EXPECT_TRUE(app.platform.exited());
    EXPECT_TRUE(app.dump()["exited"]);
  }
}

TEST(MenuKey, IsSwallowedAndReachesNoLaterListener) {
  App app = App::mini();
  onPage(app, 7);
  int later = 0;
  Container other(*app.rt, "Other");
  // Added after the app's own key listener, so it hears only the keys which that one lets through.
  app.rt->addKeyListener(other, "later", [&](Event&) { ++later; });
  app.run("key menu\n");
  EXPECT_EQ(later, 0);
  EXPECT_EQ(app.page(), 7);
  EXPECT_TRUE(app.dump()["dialog"].is_null());
  app.run("key search\n");
  EXPECT_EQ(later, 1) << "Search is not kept from other listeners";
}

}  // namespace
}  // namespace zl
