// The stop of all sound, and the Play and Pause buttons, on the fixture book's slots.

#include "tests/app/app_fixture.h"

namespace zl {
namespace {

using test::App;

// Looks up the four sound slots of the page now shown: two narrations (page and content) and two
// recitations (one and two). The pointers are raw and are not refreshed, so it has to be built
// after openBook, and anew after a turn of the page.
struct Slots {
  explicit Slots(App& app)
      : page(app.at<Clip>("mcCon.mcSound0")),
        one(app.at<Clip>("mcCon.mcSound1")),
        two(app.at<Clip>("mcCon.mcSound2")),
        content(app.at<Clip>("mcCon.clip.mcSound0")) {}
  std::vector<Clip*> all() const { return {page, one, two, content}; }
  Clip *page, *one, *two, *content;
};

// Finds the clip's stream by pointer. A clip without a stream counts as silent, so false does not
// tell whether it was ever started.
bool audible(App& app, const Clip* c) {
  for (const StreamState& s : app.rt->sound().streams())
    if (s.clip.get() == c) return s.audible;
  return false;
}

TEST(SoundControl, OnTheStartUpFrameItStopsTheTitleChannelAndAllSound) {
  App app = App::mini();
  // The title is started twice, and only the first channel is kept in the state. The second shows
  // that the stop reaches channels the state does not hold.
  app.state().sndChannel = app.rt->sound().play("title");
  auto other = app.rt->sound().play("title");
  ASSERT_TRUE(app.state().sndChannel->playing(app.rt->now()));
  app.root().stopAllSounds();
  EXPECT_FALSE(app.state().sndChannel->playing(app.rt->now()));
  EXPECT_FALSE(other->playing(app.rt->now()));
  EXPECT_EQ(app.root().currentFrame(), 1);
}

TEST(SoundControl, OnMainItHaltsTheFourSlotsWhereTheyStand) {
  App app = App::mini();
  app.openBook();
  Slots s(app);
  for (Clip* c : s.all()) ASSERT_TRUE(c);
  // The recitation slots wait until something starts them, whereas the narrations run from the
  // entry, so these two calls make all four play. The ticks that follow move them on, so that a
  // rewind by Pause would show.
  s.one->play();
  s.two->play();
  app.run("frames 3\n");
  std::vector<int> frames;
  for (Clip* c : s.all()) {
    EXPECT_TRUE(c->isPlaying());
    frames.push_back(c->currentFrame());
  }
  app.run("tap btnPause\n");
  for (size_t i = 0; i < frames.size(); ++i) {
    EXPECT_FALSE(s.all()[i]->isPlaying()) << i;
    EXPECT_EQ(s.all()[i]->currentFrame(), frames[i]) << "no playhead moves";
  }
  EXPECT_FALSE(app.rt->sound().anyAudible());
  app.run("frames 5\n");
  EXPECT_EQ(s.page->currentFrame(), frames[0]);
}

TEST(SoundControl, PlayResumesBothNarrationSlotsFromWhereTheyStoodAndNeverTheRecitations) {
  App app = App::mini();
  app.openBook();
  Slots s(app);
  app.run("frames 4\ntap btnPause\n");
  int page = s.page->currentFrame(), content = s.content->currentFrame();
  // Play is to resume, not rewind. Only a frame above 1 can tell the two apart.
  ASSERT_GT(page, 1);
  app.run("tap 345 1285\n");  // where the hidden Play button lies
  EXPECT_FALSE(s.page->isPlaying()) << "a hidden button takes no tap";
  app.at("btnPlay")->setVisible(true);
  app.run("tap btnPlay\n");
  EXPECT_TRUE(s.page->isPlaying());
  EXPECT_TRUE(s.content->isPlaying());
  EXPECT_EQ(s.page->currentFrame(), page) << "not rewound";
  EXPECT_EQ(s.content->currentFrame(), content);
  EXPECT_TRUE(audible(app, s.page));
  EXPECT_TRUE(audible(app, s.content));
  EXPECT_FALSE(s.one->isPlaying());
  EXPECT_FALSE(s.two->isPlaying());
  EXPECT_TRUE(app.shown("btnPlay")) << "Play keeps its visibility";
}

TEST(SoundControl, PlayOnAPageWithoutSlotsOnlyStopsSound) {
  App app = App::mini();
  app.openBook();
  app.turnTo(9);
  app.state().sndChannel = app.rt->sound().play("title");
  app.at("btnPlay")->setVisible(true);
  app.run("tap btnPlay\n");
  EXPECT_FALSE(app.rt->sound().anyAudible());
  EXPECT_EQ(app.page(), 9);
}

// Both starting points are tried, hidden and visible: a Pause that always hid or always showed the
// button would pass one half and fail the other.
TEST(SoundControl, PauseKeepsThePlayButtonAsItWasWhenNoNarrationWasCutShort) {
  App app = App::mini();
  app.openBook();
  app.turnTo(9);  // no narration on this page
  app.run("tap btnPause\n");
  EXPECT_FALSE(app.shown("btnPlay"));
  app.at("btnPlay")->setVisible(true);
  app.run("tap btnPause\n");
  EXPECT_TRUE(app.shown("btnPlay"));
}

TEST(SoundControl, FrameStrAndLoopingOutliveEveryPageChange) {
  App app = App::mini();
  app.openBook();
  app.state().FRAME_STR = "_4";
  app.run("tap btnNext\ntap btnNext\ntap btnBack\ntap btnBack\ntap mcPlay.btnPlay\nwait 60\n");
  EXPECT_EQ(app.state().FRAME_STR, "_4");
  EXPECT_TRUE(app.state().LOOPING);
}

// Which of Play and Pause a reader sees: drawn, and not faded out.
bool seen(App& app, const char* path) {
  // Stricter than app.shown, which stays true for a Play button that is faded out. A path that
  // finds nothing counts as not seen.
  DisplayObject* o = app.at(path);
  return o && o->visible() && o->alpha() > 0.5;
}

TEST(SoundControl, PlayAndPauseShowWhichHoldsAndNeverBothWhileSoundPlays) {
  App app = App::mini();
  app.openBook();
  app.turnTo(4);  // Narr: its lead-in, Play offered on frame 6, narration to 20
  struct Step {
    const char* what;
    const char* script;
    bool sounding, play, pause;
  };
  // The steps share one run, so each starts where the one before left off and their order matters.
  // Three ticks stay inside the lead-in; four more would go beyond frame 6, but the clip waits
  // there. From 6 to 20 are 14 ticks, so the last 30 are enough for the narration to end.
  const std::vector<Step> steps = {
      {"the lead-in", "frames 3\n", true, false, true},
      {"waiting at the Play frame", "frames 4\n", false, true, false},
      {"Play: the narration goes on", "tap btnPlay\nframes 2\n", true, false, true},
      {"Pause", "tap btnPause\nframes 1\n", false, true, false},
      {"Play again", "tap btnPlay\nframes 1\n", true, false, true},
      {"resting on \"s\" after its end", "frames 30\n", false, true, false},
  };
  for (const Step& s : steps) {
    app.run(s.script);
    EXPECT_EQ(app.rt->sound().anyAudible(), s.sounding) << s.what;
    EXPECT_EQ(seen(app, "btnPlay"), s.play) << s.what;
    EXPECT_EQ(seen(app, "btnPause"), s.pause) << s.what;
    EXPECT_TRUE(app.shown("btnPause")) << s.what << ": Pause stays there to be tapped";
  }
  // Faded out while sound plays, Play keeps the visibility the narration gave it.
  app.run("tap btnPlay\nframes 1\n");
  EXPECT_TRUE(app.shown("btnPlay"));
  EXPECT_FALSE(seen(app, "btnPlay"));
}

}  // namespace
}  // namespace zl
