// The root's screens: launch, the start button, the delayed wiring of "main" and the way back.

#include "tests/app/app_fixture.h"

namespace zl {
namespace {

using test::App;

TEST(ShellFlow, LaunchStopsOnTheStartUpFrameAndStartsTheStartClipOnce) {
  App app = App::mini();
  Zelvaro& root = app.root();
  EXPECT_EQ(root.currentFrame(), 1);
  EXPECT_FALSE(root.isPlaying());
  EXPECT_EQ(app.rt->inputMode(), InputMode::TouchPoint);
  EXPECT_FALSE(app.rt->focusRect());
  EXPECT_TRUE(app.platform.keptAwake());
  EXPECT_EQ(root.lastTime, 0);
  EXPECT_TRUE(root.dialogAvailable());
  // The start clip stands on its authored stop at frame 1 until the check plays it; played once,
  // it runs to its closing stop and stays there. A check that kept running would hold it at 1.
  app.run("frames 20\n");
  auto* abhi = app.at<Clip>("mcAbhi");
  ASSERT_TRUE(abhi);
  EXPECT_EQ(abhi->currentFrame(), 10);
  EXPECT_FALSE(abhi->isPlaying());
  EXPECT_EQ(root.currentFrame(), 1) << "the root waits for the start button";
}

TEST(ShellFlow, StartButtonOpensTheBookOnPageOneEvenBeforeTheStartClipIsFound) {
  App app = App::mini();
  app.run("tap mcPlay.btnPlay\n");  // before the first tick
  EXPECT_EQ(app.root().currentLabel(), "main");
  EXPECT_FALSE(app.root().isPlaying());
  ASSERT_TRUE(app.book());
  EXPECT_EQ(app.page(), 1);
  EXPECT_FALSE(app.book()->isPlaying());
  EXPECT_FALSE(app.at("mcAbhi"));
}

TEST(ShellFlow, ControlsAreWiredFiftyMillisecondsAfterMainAndDoNothingBefore) {
  App app = App::mini();
  app.run("tap mcPlay.btnPlay\nwait 40\ntap btnNext\ntap btnPage\n");
  EXPECT_EQ(app.page(), 1) << "next is not wired yet";
  EXPECT_TRUE(app.shown("btnPrev"));
  EXPECT_EQ(app.pageText(), "--");
  EXPECT_TRUE(app.shown("mcPageDialog"));
  EXPECT_TRUE(app.shown("btnPlay"));

  app.run("wait 15\n");
  EXPECT_FALSE(app.shown("btnPrev"));
  EXPECT_TRUE(app.shown("btnNext")) << "keeps the visibility it was placed with";
  EXPECT_EQ(app.pageText(), "01");
  EXPECT_FALSE(app.shown("mcPageDialog"));
  EXPECT_FALSE(app.shown("btnPlay"));
  app.run("tap btnNext\n");
  EXPECT_EQ(app.page(), 2);
}

TEST(ShellFlow, EveryEntryIntoMainWiresTheControlsAgain) {
  App app = App::mini();
  app.openBook();
  app.run("tap btnBack\n");  // on page 1: back to "start"
  EXPECT_EQ(app.root().currentLabel(), "start");
  EXPECT_FALSE(app.root().isPlaying());
  EXPECT_FALSE(app.book());

  app.run("tap mcPlay.btnPlay\n");  // a new start button, wired by its own first frame
  ASSERT_EQ(app.root().currentLabel(), "main");
  app.run("wait 30\ntap btnNext\n");
  EXPECT_EQ(app.page(), 1);
  app.run("wait 30\ntap btnNext\ntap btnNext\n");
  EXPECT_EQ(app.page(), 3) << "wired once: each tap moves one page";
  EXPECT_EQ(app.pageText(), "03");
}

TEST(ShellFlow, EachRunHasAStateOfItsOwnShownInTheDump) {
  // Two runs side by side in one process: what one changes the other never sees, and a run made
  // after one has ended starts from the defaults.
  App first = App::mini();
  first.state().FRAME_STR = "_7";
  first.state().arrBookMe = {false, true};
  first.state().LOOPING = false;
  App second = App::mini();
  for (App* app : {&second, &first}) {
    const bool changed = app == &first;
    nlohmann::json s = app->dump()["statics"];
    EXPECT_EQ(s["FRAME_STR"], changed ? "_7" : "_1");
    EXPECT_EQ(s["LOOPING"], !changed);
    EXPECT_EQ(s["lang"], "ur");
    EXPECT_EQ(s["creditWindow"], false);
    EXPECT_EQ(s["arrBookMe"],
              changed ? nlohmann::json::array({false, true}) : nlohmann::json::array());
    EXPECT_EQ(app->state().ROOT.get(), &app->root());
    EXPECT_EQ(app->state().THIS.get(), &app->root());
    ASSERT_TRUE(app->state().sndChannel);
    EXPECT_FALSE(app->state().sndChannel->playing(app->rt->now()));
  }
  // Each run's classes were handed their own root's state.
  EXPECT_NE(&first.state(), &second.state());
  first.openBook();
  EXPECT_EQ(first.root().currentLabel(), "main");
  EXPECT_NE(second.root().currentLabel(), "main") << "the other run's root is untouched";
  EXPECT_EQ(second.dump()["statics"]["FRAME_STR"], "_1");
}

TEST(ShellFlow, LanguageClipsRestOnTheFrameOfTheLanguage) {
  // The real bundle's clips carry "en" on 1 and "ur" on 2.
  App app = App::bundle();
  app.openBook();
  for (const char* name : {"mcTopBorder", "mcLblBookmark"}) {
    auto* c = app.at<Clip>(name);
    ASSERT_TRUE(c) << name;
    EXPECT_EQ(c->currentLabel(), "ur") << name;
    EXPECT_FALSE(c->isPlaying()) << name;
  }
}

}  // namespace
}  // namespace zl
