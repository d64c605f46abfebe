// The page narration clips: lead-in, waiting for Play, narrating, resting on "s"; list clips.

#include "tests/app/app_fixture.h"

namespace zl {
namespace {

using test::App;

// On the fixture book, page 4 holds a narration clip with Play frame 6 and end frame 20.
struct NarrationPage : ::testing::Test {
  NarrationPage() : app(App::mini()) {
    app.openBook();
    app.run("tap btnNext\ntap btnNext\ntap btnNext\n");
  }
  Clip& clip() { return *app.at<Clip>("mcCon.mcSound0"); }
  // Ticks until the clip stands on the frame (or a limit is hit).
  void until(int frame) {
    for (int i = 0; i < 100 && clip().currentFrame() != frame; ++i) app.run("frames 1\n");
    ASSERT_EQ(clip().currentFrame(), frame);
  }
  App app;
};

TEST_F(NarrationPage, LeadInHidesPlayAtFrameTwoAndWaitsAtThePlayFrame) {
  ASSERT_EQ(app.page(), 4);
  EXPECT_EQ(clip().currentFrame(), 1);
  app.at("btnPlay")->setVisible(true);  // left shown by an earlier page, say
  until(2);
  EXPECT_FALSE(app.shown("btnPlay"));
  until(5);
  EXPECT_FALSE(app.shown("btnPlay"));
  until(6);
  EXPECT_TRUE(app.shown("btnPlay"));
  EXPECT_FALSE(clip().isPlaying());
  app.run("frames 30\n");
  EXPECT_EQ(clip().currentFrame(), 6) << "silent until Play";
  EXPECT_FALSE(app.rt->sound().anyAudible());
}

TEST_F(NarrationPage, PlayNarratesOnAndTheEndRestsOnS) {
  until(6);
  app.run("tap btnPlay\nframes 1\n");
  EXPECT_EQ(clip().currentFrame(), 7) << "the lead-in is not repeated";
  until(12);
  app.run("tap btnPause\nframes 4\n");
  EXPECT_EQ(clip().currentFrame(), 12);
  EXPECT_TRUE(app.shown("btnPlay"));
  app.run("tap btnPlay\nframes 1\n");
  EXPECT_EQ(clip().currentFrame(), 13) << "resumes where Pause stopped it";
  until(21);
  EXPECT_EQ(clip().currentLabel(), "s");
  EXPECT_FALSE(clip().isPlaying());
  EXPECT_TRUE(app.shown("btnPlay"));
  app.run("frames 10\n");
  EXPECT_EQ(clip().currentFrame(), 21);
}

TEST_F(NarrationPage, ReenteringThePageStartsTheNarrationAfresh) {
  until(6);
  app.run("tap btnPlay\nframes 5\ntap btnPause\ntap btnNext\ntap btnPrev\n");
  EXPECT_EQ(clip().currentFrame(), 1);
  EXPECT_TRUE(clip().isPlaying());
}

TEST_F(NarrationPage, ADialogJumpHidesPlayUntilTheNewPageOffersIt) {
  until(6);
  ASSERT_TRUE(app.shown("btnPlay"));
  app.run("tap btnPage\nwait 60\ntype mcPageDialog.txtPage 4\n");
  app.turnTo(3);
  app.run("tap mcPageDialog.btnGo\n");
  ASSERT_EQ(app.page(), 4);
  EXPECT_FALSE(app.shown("btnPlay")) << "the jump hides Play, as every move does";
  until(5);
  EXPECT_FALSE(app.shown("btnPlay"));
  until(6);
  EXPECT_TRUE(app.shown("btnPlay")) << "the page's narration offers it again";
}

// A Pause in the lead-in leaves the clip halted with Play hidden: only entering the page again
// brings the narration back.
TEST_F(NarrationPage, PauseInTheLeadInLeavesPlayHidden) {
  until(4);
  ASSERT_FALSE(app.shown("btnPlay"));
  app.run("tap btnPause\nframes 10\n");
  EXPECT_FALSE(clip().isPlaying());
  EXPECT_EQ(clip().currentFrame(), 4);
  EXPECT_FALSE(app.shown("btnPlay"));
}

TEST(ListNarration, ShowsPlayWithoutStoppingAndStopsAtItsEndWithoutALabel) {
  App app = App::mini();
  app.openBook();
  app.turnTo(5);
  auto* clip = app.at<Clip>("mcCon.mcSound0");
  ASSERT_TRUE(clip);
  app.run("frames 3\n");
  EXPECT_EQ(clip->currentFrame(), 4);
  EXPECT_FALSE(app.shown("btnPlay"));
  app.run("frames 1\n");
  EXPECT_EQ(clip->currentFrame(), 5);
  EXPECT_TRUE(app.shown("btnPlay"));
  EXPECT_TRUE(clip->isPlaying());
  app.run("tap btnPlay\nframes 1\n");
  EXPECT_EQ(clip->currentFrame(), 6) << "Play plays on from the same frame";
  app.run("frames 20\n");
  EXPECT_EQ(clip->currentFrame(), 12);
  EXPECT_FALSE(clip->isPlaying());
  EXPECT_EQ(clip->currentLabel(), "");
}

}  // namespace
}  // namespace zl
