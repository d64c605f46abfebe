// Swipes, keys and the close clip on the real bundle, through the driver.

#include "tests/app/app_fixture.h"

namespace zl {
namespace {

using test::App;

TEST(BundleKeys, SwipesTurnPagesOnlyPastTheThreshold) {
  App app = App::bundle();
  app.openBook();
  app.turnTo(5);
  app.run("wait 3000\n");  // page 5's narration offers Play by now
  ASSERT_TRUE(app.shown("btnPlay"));
  // Exactly 100 to the right is not enough. The next drag covers 100.3, from 10.9 to 111.2, and
  // turns the page in spite of drifting 4 downwards.
  app.run("drag 10 100 110 100\n");
  EXPECT_EQ(app.page(), 5);
  EXPECT_TRUE(app.shown("btnPlay"));
  app.run("drag 10.9 100 111.2 104\n");
  EXPECT_EQ(app.page(), 6);
  EXPECT_FALSE(app.shown("btnPlay"));
  EXPECT_EQ(app.pageText(), "06");
  // The direction decides: a swipe to the right went on from 5 to 6, and this one to the left goes
  // back to 5.
  app.run("drag 500 100 300 100\n");
  EXPECT_EQ(app.page(), 5);
}

TEST(BundleKeys, BackStepsOrLeavesByTheTimeSinceTheLastPress) {
  App app = App::bundle();
  app.openBook();
  app.turnTo(5);
  // After 3000 ms Back steps from page 5 to 4. The next press comes 2000 ms after that one and
  // leaves the book for "play" instead.
  app.run("wait 3000\nkey back\n");
  EXPECT_EQ(app.page(), 4);
  EXPECT_EQ(app.pageText(), "04");
  app.run("wait 2000\nkey back\n");
  EXPECT_EQ(app.root().currentLabel(), "play");
  // Outside the book Back asks before leaving. NO! must keep both the program and the screen.
  app.run("key back\n");
  EXPECT_EQ(app.dump()["dialog"]["title"], "Confirmation");
  app.run("answer NO!\n");
  EXPECT_EQ(app.root().currentLabel(), "play");
  EXPECT_FALSE(app.dump()["exited"]);
  // The search key asks the same question from inside the book, and YES! ends the program.
  app.run("tap mcPlay.btnPlay\nwait 60\nkey search\nanswer YES!\n");
  EXPECT_TRUE(app.dump()["exited"]);
}

TEST(BundleKeys, TheCloseClipOnTheStartScreensExitsAtOnce) {
  // A new app is made for each screen, because the first tap has already exited the one before.
  for (const char* screen : {"start", "play"}) {
    SCOPED_TRACE(screen);
    App app = App::bundle();
    app.root().gotoAndStop(screen);
    ASSERT_TRUE(app.at("mcClose")) << "the close clip stands on " << screen;
    app.run("tap mcClose\n");
    nlohmann::json d = app.dump();
    EXPECT_TRUE(d["exited"]);
    EXPECT_TRUE(d["dialog"].is_null()) << "no confirmation first";
  }
}

}  // namespace
}  // namespace zl
