// The book on the real bundle, through the driver: the screens, the controls, a narration and
// the page scroller, as a user meets them.

#include <string>

#include "tests/app/app_fixture.h"

namespace zl {
namespace {

using test::App;

// Runs the book as a user would, sending script lines and reading the result from dump(), which
// covers the whole app, or from node(), which parses what a get command prints for one object.
// Tests step by frames where a clip's exact frame matters and by wait where milliseconds do.
// openBook() skips the start screen for tests that begin inside the book, and turnTo() goes
// straight to a page without the buttons.
nlohmann::json node(App& app, const std::string& path) {
  return nlohmann::json::parse(app.run("get " + path + "\n"));
}

// The first stream with this path decides. False means either that the stream is silent or that
// the object has no stream at all, so the caller need not tell the two apart.
bool audible(const nlohmann::json& dump, const std::string& path) {
  for (const auto& s : dump["sound"]["streams"])
    if (s["path"] == path) return s["audible"];
  return false;
}

TEST(BundleFlow, LaunchWaitsOnTheStartUpFrameWhileTheStartClipRunsOnce) {
  App app = App::bundle();
  nlohmann::json d = app.dump();
  EXPECT_EQ(d["tree"]["frame"], 1);
  EXPECT_EQ(d["tree"]["playing"], false);
  app.run("frames 60\n");
  // The start clip plays while the root stands on frame 1. Its frame is compared with its own
  // frame count, so the test does not depend on the clip's length.
  nlohmann::json abhi = node(app, "mcAbhi");
  EXPECT_EQ(abhi["frame"], abhi["frames"]) << "ran to its closing frame and rests there";
  EXPECT_EQ(abhi["playing"], false);
  EXPECT_EQ(node(app, "mcPlay")["visible"], true);
  EXPECT_EQ(app.dump()["tree"]["frame"], 1);
}

TEST(BundleFlow, TheStartButtonOpensTheBookAndItsControlsAreWiredFiftyMillisecondsLater) {
  App app = App::bundle();
  app.run("wait 100\ntap mcPlay.btnPlay\n");
  EXPECT_EQ(app.root().currentLabel(), "main");
  EXPECT_EQ(node(app, "mcCon")["frame"], 1);
  // The tap comes 30 ms after the book opens, before the controls are wired at 50 ms, so it must
  // do nothing. Another 30 ms makes 60, and the controls then show the state for page 1.
  app.run("wait 30\ntap btnNext\n");
  EXPECT_EQ(app.page(), 1) << "not wired yet";
  app.run("wait 30\n");
  EXPECT_FALSE(app.shown("btnPrev"));
  EXPECT_TRUE(app.shown("btnNext"));
  EXPECT_EQ(app.pageText(), "01");
  EXPECT_FALSE(app.shown("mcPageDialog"));
  EXPECT_FALSE(app.shown("btnPlay"));
}

TEST(BundleFlow, NextPreviousAndBackMoveTheBook) {
  App app = App::bundle();
  app.openBook();
  app.run("tap btnNext\ntap btnNext\n");
  EXPECT_EQ(app.page(), 3);
  EXPECT_EQ(app.pageText(), "03");
  EXPECT_TRUE(app.shown("btnPrev"));
  app.run("tap btnPrev\n");
  EXPECT_EQ(app.page(), 2);
  // From page 2 this goes to 3, to 4 and then back to 1: Back inside the book returns to its first
  // page, and only a Back on page 1 leaves for the start screen.
  app.run("tap btnNext\ntap btnNext\ntap btnBack\n");
  EXPECT_EQ(app.page(), 1);
  EXPECT_FALSE(app.shown("btnPrev"));
  app.run("tap btnBack\n");
  EXPECT_EQ(app.root().currentLabel(), "start");
  app.run("tap mcPlay.btnPlay\nwait 60\ntap btnNext\n");
  EXPECT_EQ(app.page(), 2) << "back in the book, wired again";
}

TEST(BundleFlow, ThePageDialogOpensTypedPagesFromOneToTheLast) {
  App app = App::bundle();
  app.openBook();
  app.run("tap btnPage\nwait 60\n");
  ASSERT_TRUE(app.shown("mcPageDialog"));
  EXPECT_EQ(app.at<TextField>("mcPageDialog.txtMax")->text(), "177");
  struct Case {
    const char* typed;
    int page;
  };
  // The first three entries lie outside 1 to 177 and are refused: the book stays on page 1 with
  // the dialog open. They must come before the accepted ones, because the check below takes page 1
  // to mean a refusal.
  for (Case c : {Case{"", 1}, Case{"0", 1}, Case{"178", 1}, Case{"007", 7}, Case{"177", 177}}) {
    app.at<TextField>("mcPageDialog.txtPage")->setText("");
    // A refused entry leaves the dialog open, and tapping again might close it, so it is reopened
    // only after an accepted page has hidden it.
    if (!app.shown("mcPageDialog")) app.run("tap btnPage\n");
    if (*c.typed) app.run(std::string("type mcPageDialog.txtPage ") + c.typed + "\n");
    app.run("tap mcPageDialog.btnGo\n");
    EXPECT_EQ(app.page(), c.page) << "typed '" << c.typed << "'";
    EXPECT_EQ(app.shown("mcPageDialog"), c.page == 1) << c.typed;
  }
  EXPECT_EQ(app.pageText(), "177");
  EXPECT_FALSE(app.shown("btnNext"));
}

// Page 8 narrates in its own mcSound0: Play frame 43, end frame 348, "s" on 349.
TEST(BundleFlow, ANarrationWaitsForPlayResumesAfterPauseAndRestsOnS) {
  App app = App::bundle();
  app.openBook();
  app.run("frames 50\n");  // page 1's list narration shows Play on its way
  ASSERT_TRUE(app.shown("btnPlay"));
  // Stops one page short, so that page 8 is reached with the Next button. Play is visible from
  // page 1 at this point, which makes its absence on page 8 meaningful.
  app.turnTo(7);
  app.run("tap btnNext\n");
  ASSERT_EQ(app.page(), 8);
  const std::string slot = "mcCon.mcSound0";
  ASSERT_EQ(node(app, slot)["class"], "rasulo_ka_bayan_snd_79");
  // The frames add up exactly: 1 + 1 is 2, 40 more make 42, and one more reaches 43, where the
  // clip stops itself and shows Play.
  app.run("frames 1\n");
  EXPECT_EQ(node(app, slot)["frame"], 2);
  EXPECT_FALSE(app.shown("btnPlay"));
  app.run("frames 40\n");
  EXPECT_EQ(node(app, slot)["frame"], 42);
  EXPECT_FALSE(app.shown("btnPlay"));
  app.run("frames 1\n");
  nlohmann::json waiting = node(app, slot);
  EXPECT_EQ(waiting["frame"], 43);
  EXPECT_EQ(waiting["playing"], false);
  EXPECT_TRUE(app.shown("btnPlay"));
  app.run("wait 2000\n");
  EXPECT_EQ(node(app, slot)["frame"], 43);
  EXPECT_FALSE(audible(app.dump(), slot));

  app.run("tap btnPlay\nframes 1\n");
  EXPECT_EQ(node(app, slot)["frame"], 44);
  EXPECT_TRUE(audible(app.dump(), slot));
  // From frame 44, 100 frames lead to 144. The second of waiting after the pause must not move the
  // clip, so Play goes on at 145 and does not start over.
  app.run("frames 100\ntap btnPause\nwait 1000\n");
  nlohmann::json paused = node(app, slot);
  EXPECT_EQ(paused["frame"], 144);
  EXPECT_EQ(paused["playing"], false);
  EXPECT_FALSE(audible(app.dump(), slot));
  app.run("tap btnPlay\nframes 1\n");
  EXPECT_EQ(node(app, slot)["frame"], 145);
  // The audio decides the end frame, so the rest frame is the clip's last, read from the bundle.
  const int restFrame = node(app, slot)["frames"].get<int>();
  ASSERT_GT(restFrame, 145);
  // Advances by just the frames that are left. With a last frame of 349 that is 204, from 145 to
  // the end.
  app.run("frames " + std::to_string(restFrame - 145) + "\n");
  nlohmann::json rest = node(app, slot);
  EXPECT_EQ(rest["frame"], restFrame);
  EXPECT_EQ(rest["label"], "s");
  EXPECT_EQ(rest["playing"], false);
  EXPECT_TRUE(app.shown("btnPlay"));
}

// Page 6 is a scrolling page whose content runs past the viewport; page 17 a still page.
TEST(BundleFlow, AScrollingPageFollowsTheFingerAndAStillPageStays) {
  App app = App::bundle();
  app.openBook();
  app.turnTo(6);
  app.run("wait 60\n");
  const std::string content = "mcCon.clip";
  double height = node(app, content)["height"];
  // The content scrolls in the viewport above the controls' band.
  const double view = app.at("mcCon.mcBand")->y();
  // Without content taller than the viewport there would be nothing to scroll, and the checks
  // below would say nothing.
  ASSERT_GT(height, view);
  app.run("press 375 900\nmove 375 895\nmove 375 891\n");
  EXPECT_EQ(node(app, content)["y"], 0) << "within the hold area";
  // The finger is now 20 above the press at 900, and the content moves by all 20: the distance
  // spent inside the hold area is made up and not dropped.
  app.run("move 375 880\n");
  EXPECT_EQ(node(app, content)["y"], -20);
  // Drags begin on the text, above the controls' band, where a reader's finger lands.
  app.run("release 375 880\ndrag 375 1000 375 400 150\nwait 3000\n");
  double y = node(app, content)["y"];
  EXPECT_LT(y, -20);
  // The content may rise only until its end meets the bottom of the viewport. With a height of
  // 2000 and a view of 1100, the lowest y would be -900.
  EXPECT_GE(y, -(height - view));
  app.run("drag 375 1000 375 100 60\nwait 3000\n");
  EXPECT_EQ(node(app, content)["y"], -(height - view)) << "a long throw rests at the bottom";

  app.turnTo(17);
  // A long drag on a still page must neither move the content nor turn the page.
  app.run("wait 100\ndrag 375 1000 375 300\nwait 3000\n");
  EXPECT_EQ(node(app, content)["y"], 0);
  EXPECT_EQ(app.page(), 17);
}

}  // namespace
}  // namespace zl
