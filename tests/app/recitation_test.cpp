// Segment clips, line buttons, title clips, the chained narration and the in-clip player, on the
// fixture book's recitation pages.

#include <cmath>

#include "audio/mc_audio_namaz_547.h"
#include "tests/app/recitation_fixture.h"

namespace zl {
namespace {

using test::RecitationApp;

// The frames a clip shows over n ticks.
std::vector<int> watch(RecitationApp& r, const std::string& slot, int n) {
  // Each round moves on one tick before it reads, so seen[0] is the frame after the first tick,
  // not the one the clip stood on. From frame 11, seen[0] is 12 and seen[i] is 12 + i until the
  // clip jumps.
  std::vector<int> seen;
  for (int i = 0; i < n; ++i) {
    r.frames(1);
    seen.push_back(r.slot(slot).currentFrame());
  }
  return seen;
}

// Both ends of the range count as inside, and an empty list passes. It proves that no frame lies
// outside, not that every frame of the range was shown.
bool within(const std::vector<int>& frames, int lo, int hi) {
  for (int f : frames)
    if (f < lo || f > hi) return false;
  return true;
}

TEST(SegmentClip, ATappedLineRepeatsWithoutEndUntilPause) {
  RecitationApp r(test::kLinePage);
  EXPECT_EQ(r.slot("mcSound1").currentFrame(), 1) << "waits silent at frame 1";
  EXPECT_FALSE(r.slot("mcSound1").isPlaying());
  r.tap("btnCon1", "btn2");
  EXPECT_EQ(r.app.state().FRAME_STR, "_2");
  EXPECT_EQ(r.slot("mcSound1").currentFrame(), 11);
  std::vector<int> seen = watch(r, "mcSound1", 40);
  // Frame 20 ends line 2: the tick that enters it is back on 11 at once, with no frame of line 3.
  EXPECT_TRUE(within(seen, 11, 19));
  EXPECT_EQ(seen[8], 11) << "frame-exact: 9 ticks from 11 come to 20, which replays 11";
  EXPECT_TRUE(r.audible("mcSound1"));
  r.app.run("tap btnPause\n");
  int at = r.slot("mcSound1").currentFrame();
  r.frames(30);
  EXPECT_EQ(r.slot("mcSound1").currentFrame(), at);
  EXPECT_FALSE(r.app.rt->sound().anyAudible());
}

TEST(SegmentClip, ASecondLineSilencesTheFirstAtOnceAndRepeatsInstead) {
  RecitationApp r(test::kLinePage);
  r.tap("btnCon1", "btn1");
  r.frames(4);
  r.tap("btnCon1", "btn3");
  EXPECT_EQ(r.slot("mcSound1").currentFrame(), 21) << "no tick of line 1 after the tap";
  EXPECT_EQ(r.app.state().FRAME_STR, "_3");
  // The last line plays to the last end and never past it.
  EXPECT_TRUE(within(watch(r, "mcSound1", 35), 21, 29));
  EXPECT_TRUE(r.audible("mcSound1"));
}

// Starting a clip at a label (as a line button does) or from frame 1 (as every other start does)
// and letting it run.
struct SegmentCase {
  const char* what;
  int page;
  const char* slot;
  const char* start;     // the line tapped; "" plays it from frame 1 without a line tap
  const char* frameStr;  // FRAME_STR while it runs
  bool looping;
  // Both inclusive, and without the frame the clip starts on, since watch() ticks first. Line _2
  // starts on 11: played once it shows 12 to 20, repeated it shows 11 to 19, because the jump
  // brings 11 back and takes the place of 20.
  int lo, hi;         // the frames it shows over the ticks
  bool playingAfter;  // still playing at the end
};

class SegmentCases : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(SegmentCases, RunFromALabel) {
  const SegmentCase& c = GetParam();
  RecitationApp r(c.page);
  // The state is set before the clip starts, so that the chosen label and the LOOPING flag already
  // hold at the first end it reaches. Starting the clip directly, not with a button, also leaves
  // out the button's own effects on FRAME_STR and the log.
  r.app.state().FRAME_STR = c.frameStr;
  r.app.state().LOOPING = c.looping;
  Clip& clip = r.slot(c.slot);
  r.app.rt->invoke([&] {
    if (*c.start) {
      SegmentClip::playLine(clip, c.start);
    } else {
      SegmentClip::playThrough(&clip);
      clip.play();
    }
  });
  EXPECT_TRUE(within(watch(r, c.slot, 60), c.lo, c.hi)) << c.what;
  EXPECT_EQ(clip.isPlaying(), c.playingAfter) << c.what;
  EXPECT_EQ(r.app.dump()["log"].size(), 0u) << c.what << ": nothing is reported";
}

// The played-through rows differ at the ends: with LOOPING on, frame 30 becomes 2, so the highest
// frame seen is 29; with it off, the clip rests on 30 itself. Sixty ticks are more than two rounds
// of the 28 frames from 2 to 29, so each row has time to reach its last end.
INSTANTIATE_TEST_SUITE_P(
    Ends, SegmentCases,
    ::testing::Values(SegmentCase{"LOOPING off: the line plays once and rests on its end",
                                  test::kLinePage, "mcSound1", "_2", "_2", false, 12, 20, false},
                      SegmentCase{"a plain end rests, LOOPING on", test::kLinePage, "mcSound2",
                                  "_1", "_1", true, 3, 10, false},
                      SegmentCase{"after the plain end, a repeating one", test::kLinePage,
                                  "mcSound2", "_2", "_2", true, 11, 19, true},
                      SegmentCase{"a one-segment clip repeats its line", test::kOneSegment,
                                  "mcSound1", "_1", "_1", true, 2, 11, true},
                      SegmentCase{"FRAME_STR names a label it lacks: it stops at the end",
                                  test::kOneSegment, "mcSound1", "_1", "_7", true, 3, 12, false},
                      SegmentCase{"started from frame 1: every line, then again from the first",
                                  test::kLinePage, "mcSound1", "", "_3", true, 2, 29, true},
                      SegmentCase{"played through, a plain end lets the next line follow",
                                  test::kLinePage, "mcSound2", "", "_1", true, 2, 29, true},
                      SegmentCase{"played through with LOOPING off: rests on the last end",
                                  test::kLinePage, "mcSound1", "", "_1", false, 2, 30, false},
                      SegmentCase{"ends read from the labels when not fixed", test::kOneSegment,
                                  "mcSound2", "_2", "_2", false, 9, 15, false},
                      SegmentCase{"the first of the label-read ends", test::kOneSegment, "mcSound2",
                                  "_1", "_1", true, 2, 6, true}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(SegmentClip, AStartWithoutALineTapPlaysEveryLineToTheLastAndStartsAgain) {
  RecitationApp r(test::kLinePage);
  r.app.state().FRAME_STR = "_3";  // chosen on some page: no matter to a recitation played through
  Clip& seg = r.slot("mcSound1");
  r.app.rt->invoke([&] {
    SegmentClip::playThrough(&seg);
    seg.play();
  });
  // The start is frame 1, so seen[i] is i + 2 up to seen[27], which is 29. One round takes 28
  // ticks, which puts frame 2 at seen[28] and seen[56]; 62 ticks reach past the second return.
  std::vector<int> seen = watch(r, "mcSound1", 62);
  EXPECT_EQ(seen[8], 10) << "the end of line 1 is not a repeat";
  EXPECT_EQ(seen[9], 11) << "line 2 follows";
  EXPECT_EQ(seen[18], 20);
  EXPECT_EQ(seen[19], 21) << "line 3 follows";
  EXPECT_EQ(seen[27], 29);
  EXPECT_EQ(seen[28], 2) << "the last end goes back to _1 at once";
  EXPECT_EQ(seen[56], 2) << "and round again, without end";
  EXPECT_TRUE(r.audible("mcSound1"));
  EXPECT_EQ(r.app.state().FRAME_STR, "_3");
  // A line tap then repeats that line, as ever.
  r.tap("btnCon1", "btn2");
  // The tap has to end the played-through mode. If that held on, the tenth tick from 11 would show
  // 21, outside the range.
  EXPECT_TRUE(within(watch(r, "mcSound1", 30), 11, 19));
  r.app.run("tap btnPause\n");
  EXPECT_FALSE(r.app.rt->sound().anyAudible());
}

TEST(SegmentClip, ATurnOfThePageEndsTheRepeats) {
  RecitationApp r(test::kLinePage);
  r.tap("btnCon1", "btn2");
  r.frames(5);
  r.app.run("tap btnNext\nframes 20\n");
  EXPECT_FALSE(r.app.rt->sound().anyAudible());
  EXPECT_EQ(r.app.state().FRAME_STR, "_2") << "the choice outlives the page";
}

TEST(LineButtons, ATapOnLineThreePlaysItAndLogsTheLabel) {
  RecitationApp r(test::kLinePage);
  r.tap("btnCon1", "btn3");
  EXPECT_EQ(r.slot("mcSound1").currentLabel(), "_3");
  EXPECT_TRUE(r.slot("mcSound1").isPlaying());
  EXPECT_TRUE(r.audible("mcSound1"));
  EXPECT_EQ(r.app.dump()["log"], nlohmann::json::array({"_3"}));
}

// The scroll guard: getDiff is |stY - |y of clip||, fraction dropped; more than 5 is a scroll.
struct GuardCase {
  int page;
  double offset;  // the content's y at release; the press was at -100.7 (stY 100); +100 is pulled
                  // past the top
  bool plays;
};

class ScrollGuard : public ::testing::TestWithParam<GuardCase> {};

TEST_P(ScrollGuard, OnlyATouchThatScrolledAtMostFiveUnitsPlays) {
  const GuardCase& c = GetParam();
  RecitationApp r(c.page);
  r.app.state().FRAME_STR = "_9";
  r.app.book()->stY = 100;
  r.app.at("mcCon.clip")->setY(c.offset);
  r.app.run("frames 1\n");
  // The content's narration is started by hand so that there is a sound to stop. The last check
  // would prove nothing for an ignored tap if the narration were already at rest.
  r.app.rt->invoke([&] { r.slot("clip.mcSound0").gotoAndPlay(1); });
  // The button lies wherever the content moved it.
  r.tap("btnCon1", "btn1");
  EXPECT_EQ(r.slot("mcSound1").isPlaying(), c.plays);
  EXPECT_EQ(r.app.state().FRAME_STR, c.plays ? "_1" : "_9");
  EXPECT_FALSE(r.audible("clip.mcSound0")) << "every tap stops all sound";
}

// For -105.9 the difference is 5.9, cut to 5, so the tap plays; -106.0 and -94.0 both give 6 and
// are ignored. At +100 the content has moved far, yet the inner absolute value makes it 100 again,
// the difference is 0 and the tap plays. The last page has no guard: a difference of 200 plays as
// well.
INSTANTIATE_TEST_SUITE_P(Diff, ScrollGuard,
                         // on a still page, so only the test moves the content
                         ::testing::Values(GuardCase{test::kTwoRows, -105.9, true},
                                           GuardCase{test::kTwoRows, -106.0, false},
                                           GuardCase{test::kTwoRows, -94.0, false},
                                           GuardCase{test::kTwoRows, 100.0, true},
                                           GuardCase{test::kUnguarded, -300.0, true}),
                         [](const auto& info) {
                           const GuardCase& c = info.param;
                           // Test names take only letters, digits and underscores, so the sign
                           // becomes a word and the offset is multiplied by 10 to lose its point:
                           // -105.9 on a guarded page gives guarded_at_minus1059_plays. Names must
                           // also differ within the suite.
                           return std::string(c.page == test::kUnguarded ? "unguarded"
                                                                         : "guarded") +
                                  "_at_" + (c.offset < 0 ? "minus" : "plus") +
                                  std::to_string(static_cast<int>(std::abs(c.offset) * 10)) +
                                  (c.plays ? "_plays" : "_ignored");
                         });

TEST(LineButtons, ALabelTheClipLacksStopsAllSoundAndChangesNothingElse) {
  RecitationApp r(test::kTwoRows);
  r.tap("btnCon2", "btn1");
  ASSERT_TRUE(r.slot("mcSound2").isPlaying());
  r.tap("btnCon1", "btn4");  // Seg has no _4
  EXPECT_FALSE(r.slot("mcSound2").isPlaying());
  // A tap that finds its label sends the other row's clip to frame 1. Here the clip is halted on
  // 2, the first frame of _1, which shows that only the stop of sound ran.
  EXPECT_EQ(r.slot("mcSound2").currentFrame(), 2) << "not sent to frame 1";
  EXPECT_EQ(r.app.state().FRAME_STR, "_1");
  EXPECT_FALSE(r.app.rt->sound().anyAudible());
}

TEST(LineButtons, AClipAmongTheButtonsGetsNoHandler) {
  RecitationApp r(test::kLinePage);
  r.tap("btnCon1", "clipbtn5");
  EXPECT_EQ(r.app.state().FRAME_STR, "_1");
  EXPECT_EQ(r.slot("mcSound1").currentFrame(), 1);
  EXPECT_TRUE(r.audible("clip.mcSound0")) << "not even a stop of all sound";
}

// Both rows tap the same number, so FRAME_STR is "_2" each time and cannot tell which row plays.
// The frames can: the clip of the tapped row runs from its label while the other is sent to frame
// 1, in either direction.
TEST(LineButtons, TheSecondRowPlaysMcSound2AndSendsTheFirstRowToFrameOne) {
  RecitationApp r(test::kTwoRows);
  r.tap("btnCon1", "btn2");
  r.frames(3);
  r.tap("btnCon2", "btn2");
  EXPECT_EQ(r.slot("mcSound1").currentFrame(), 1);
  EXPECT_FALSE(r.slot("mcSound1").isPlaying());
  EXPECT_EQ(r.slot("mcSound2").currentLabel(), "_2");
  EXPECT_EQ(r.app.state().FRAME_STR, "_2");
  EXPECT_TRUE(within(watch(r, "mcSound2", 25), 11, 19)) << "the repeats come from mcSound2";
  r.tap("btnCon1", "btn1");
  EXPECT_EQ(r.slot("mcSound2").currentFrame(), 1);
  EXPECT_EQ(r.slot("mcSound1").currentLabel(), "_1");
}

TEST(LineButtons, TheNameLosesOnlyItsFirstBtn) {
  RecitationApp r(test::kUnguarded);
  // Taking out the first "btn" leaves a2btn; taking out both would leave a2. On this page the name
  // is logged with a prefix, and that happens though no label _a2btn is found.
  r.tap("btnCon1", "abtn2btn");
  EXPECT_EQ(r.app.dump()["log"], nlohmann::json::array({"nameStr:a2btn"}));
  EXPECT_EQ(r.app.state().FRAME_STR, "_1") << "Seg has no _a2btn";
  r.tap("btnCon1", "btn2");
  EXPECT_EQ(r.app.state().FRAME_STR, "_2");
}

TEST(LineButtons, SilentEntryPagesHaltEverySlotOnEntry) {
  RecitationApp loud(test::kLinePage);
  EXPECT_TRUE(loud.audible("clip.mcSound0")) << "the content's narration starts on entry";
  RecitationApp quiet(test::kSilentEntry);
  quiet.frames(10);
  EXPECT_FALSE(quiet.app.rt->sound().anyAudible());
  EXPECT_EQ(quiet.slot("mcSound0").currentFrame(), 1);
  EXPECT_EQ(quiet.slot("clip.mcSound0").currentFrame(), 1);
}

bool titlePlaying(RecitationApp& r) {
  const nlohmann::json d = r.app.dump();
  for (const auto& c : d["sound"]["channels"])
    if (c["sound"] == "title" && c["playing"] == true) return true;
  return false;
}

TEST(TitleClip, EntrySpeaksTheTitleAndATurnOfThePageCutsIt) {
  RecitationApp r(test::kTitlePage);
  EXPECT_TRUE(titlePlaying(r)) << "heard although the entry action stopped all sound";
  EXPECT_EQ(r.app.state().sndChannel, r.app.at<TitleClip>("mcCon.mcTitle")->snd);
  r.app.run("tap btnPrev\n");  // the next page has a title of its own
  EXPECT_FALSE(titlePlaying(r));
}

TEST(TitleClip, PlayCutsTheTitleAndPlaysMcSound1OnFromWhereItStands) {
  RecitationApp r(test::kTitlePage);
  r.app.run("tap mcCon.mcTitle.btnPlay\n");
  EXPECT_FALSE(titlePlaying(r));
  EXPECT_TRUE(r.slot("mcSound1").isPlaying());
  r.frames(5);
  EXPECT_EQ(r.slot("mcSound1").currentFrame(), 6) << "from its frame 1";
  r.app.run("tap mcCon.mcTitle.btnPlay\n");
  EXPECT_EQ(r.slot("mcSound1").currentFrame(), 6);
  r.frames(1);
  EXPECT_EQ(r.slot("mcSound1").currentFrame(), 7) << "halted and played on from the same frame";
  r.app.state().FRAME_STR = "_3";  // a line chosen elsewhere does not cut the recitation short
  r.frames(4);
  EXPECT_EQ(r.slot("mcSound1").currentFrame(), 11) << "line 2 follows line 1";
  r.frames(19);
  EXPECT_EQ(r.slot("mcSound1").currentFrame(), 2) << "after the last line, the first again";
}

TEST(ChainedNarration, WaitsAtSixtyAndHandsOverToMcSound2AtTheEnd) {
  RecitationApp r(test::kChainedPage);
  Clip& chained = r.slot("mcSound1");
  r.app.rt->invoke([&] { chained.gotoAndPlay(1); });
  r.frames(80);
  EXPECT_EQ(chained.currentFrame(), mcAudioNamaz_547::kWaitFrame);
  EXPECT_FALSE(chained.isPlaying());
  // The title's Play starts it at "start", after the wait.
  r.app.run("tap mcCon.mcTitle.btnPlay\n");
  EXPECT_EQ(chained.currentFrame(), 61);
  // From 61 this leaves the clip one frame short of the hand-over, where mcSound2 must still be
  // untouched on frame 1. The single tick that follows does it all: the chained clip stops and
  // mcSound2 is already on 2.
  r.frames(mcAudioNamaz_547::kHandOverFrame - 61 - 1);
  EXPECT_TRUE(chained.isPlaying());
  EXPECT_EQ(r.slot("mcSound2").currentFrame(), 1);
  r.frames(1);
  EXPECT_EQ(chained.currentFrame(), mcAudioNamaz_547::kHandOverFrame);
  EXPECT_FALSE(chained.isPlaying());
  EXPECT_EQ(r.slot("mcSound2").currentFrame(), 2) << "frame 2: the stop on its frame 1 is skipped";
  EXPECT_TRUE(r.audible("mcSound2"));
  r.frames(9);
  EXPECT_EQ(r.slot("mcSound2").currentFrame(), 11) << "line 2 follows line 1";
  r.frames(19);
  EXPECT_EQ(r.slot("mcSound2").currentFrame(), 2) << "after the last line, the first again";
  EXPECT_TRUE(r.audible("mcSound2"));
  // Unlike the plain recitation, which plays on from the frame it stands on, this clip is sent
  // back to 61 even after it has run to its end.
  r.app.run("tap mcCon.mcTitle.btnPlay\n");
  EXPECT_EQ(chained.currentFrame(), 61) << "every Play starts again at \"start\"";
}

TEST(InClipPlayer, PlayAndPauseMoveItsClipAndTheSpeakerTogether) {
  RecitationApp r(test::kPlayerPage);
  Clip& host = r.slot("mcSound1");
  auto* speaker = r.app.at<Clip>("mcCon.mcSound1.mcPlayer.mcSpeaker");
  ASSERT_NE(speaker, nullptr);
  r.frames(10);
  EXPECT_FALSE(speaker->isPlaying()) << "still before anyone presses Play";
  EXPECT_EQ(speaker->currentFrame(), 1);
  r.app.run("tap mcCon.mcSound1.mcPlayer.btnPlay\nframes 4\n");
  EXPECT_EQ(host.currentFrame(), 5);
  EXPECT_TRUE(r.audible("mcSound1"));
  ASSERT_NE(r.app.at<Clip>("mcCon.mcSound1.mcPlayer.mcSpeaker"), nullptr) << "on every frame";
  EXPECT_TRUE(r.app.at<Clip>("mcCon.mcSound1.mcPlayer.mcSpeaker")->isPlaying());
  r.app.run("tap mcCon.mcSound1.mcPlayer.btnPause\nframes 4\n");
  EXPECT_EQ(host.currentFrame(), 5);
  EXPECT_FALSE(r.app.at<Clip>("mcCon.mcSound1.mcPlayer.mcSpeaker")->isPlaying());
  r.app.run("tap mcCon.mcSound1.mcPlayer.btnPlay\nframes 1\n");
  EXPECT_EQ(host.currentFrame(), 6) << "resumes where Pause left it";
  // From 6, 23 ticks reach 29, the 24th gives 2 and the remaining 6 give 8.
  r.frames(30);
  EXPECT_TRUE(host.isPlaying()) << "on through its last line and round again";
  EXPECT_EQ(host.currentFrame(), 8) << "6, to 29, then 2 again: 30 ticks";
  // The root's Pause stops all sound, the clip with it: the speaker follows.
  r.app.run("tap btnPause\nframes 2\n");
  EXPECT_FALSE(host.isPlaying());
  EXPECT_FALSE(speaker->isPlaying());
}

// The band behind the Arabic of the line being recited, as the sound moves.
TextField* marked(RecitationApp& r) {
  TextField* found = nullptr;
  // A page must show all four text fields. A missing one is noted with ADD_FAILURE and the search
  // goes on, as the ASSERT macros cannot be used in a function that returns a value.
  for (const char* t : {"Verses_arabicx", "Verses_arabic1", "Verses_arabic2", "Verses_arabic3"}) {
    auto* text = r.app.at<TextField>(std::string("mcCon.clip.") + t);
    if (!text) ADD_FAILURE() << "the page shows no " << t;
    if (text && text->band()) {
      EXPECT_EQ(found, nullptr) << "one line marked at a time";
      found = text;
    }
  }
  return found;
}

std::string markedName(RecitationApp& r) {
  TextField* t = marked(r);
  return t ? t->className() : "";
}

TEST(LineBand, FollowsTheRecitationFromLineToLineAndGoesWithTheSound) {
  RecitationApp r(test::kPlayerPage);
  EXPECT_EQ(markedName(r), "");
  r.app.run("tap mcCon.mcSound1.mcPlayer.btnPlay\nframes 1\n");
  EXPECT_EQ(markedName(r), "Verses_arabic1");
  const auto* seg = r.app.at<SegmentClip>("mcCon.mcSound1");
  EXPECT_EQ(seg->markedText(), marked(r));
  // Seg: _1 on 2 to 10, _2 on 11 to 20, _3 on 21 to 30; Play came on frame 2.
  const std::vector<std::pair<int, std::string>> steps = {
      {8, "Verses_arabic1"}, {1, "Verses_arabic2"}, {9, "Verses_arabic2"},
      {1, "Verses_arabic3"}, {8, "Verses_arabic3"}, {1, "Verses_arabic1"}};
  // Ticks add up from frame 2: 10, 11, 20, 21, 29, and then 2 in place of 30. The steps thus land
  // on both sides of each change of line, where a band that moved a tick early or late would show.
  for (const auto& [ticks, name] : steps) {
    r.frames(ticks);
    EXPECT_EQ(markedName(r), name) << "at frame " << seg->currentFrame();
  }
  r.app.run("tap mcCon.mcSound1.mcPlayer.btnPause\nframes 1\n");
  EXPECT_EQ(markedName(r), "") << "nothing recited, nothing marked";
}

TEST(LineBand, MarksATappedLineAndLeavesWithThePage) {
  RecitationApp r(test::kLinePage);
  r.tap("btnCon1", "btn3");
  r.frames(1);
  EXPECT_EQ(markedName(r), "Verses_arabic3");
  // From 22, seven ticks reach 29, the eighth goes back to 21 and the twelfth shows 25, so the
  // band has been through one repeat.
  r.frames(12);
  EXPECT_EQ(markedName(r), "Verses_arabic3") << "the repeats keep it";
  r.tap("btnCon1", "btn1");
  r.frames(1);
  EXPECT_EQ(markedName(r), "Verses_arabic1");
  r.app.run("tap btnNext\nframes 2\n");
  r.enter(test::kLinePage);
  EXPECT_EQ(markedName(r), "") << "entered again, the page waits unmarked";
}

// Which of the page's Arabic lines a recitation's lines stand for: from its first, or none when
// its lines are another page's.
TEST(LineBand, MarksThePagesLineThatTheRecitationsLineStandsFor) {
  struct Case {
    int page;
    std::vector<std::pair<int, std::string>> steps;  // ticks, then the line marked
  };
  const std::vector<Case> cases = {
      {test::kOffsetPage,
       {{1, "Verses_arabic2"}, {9, "Verses_arabic3"}, {10, ""}, {10, "Verses_arabic2"}}},
      {test::kElsewherePage, {{1, ""}, {9, ""}, {10, ""}}},
  };
  for (const Case& c : cases) {
    RecitationApp r(c.page);
    r.app.run("tap mcCon.mcSound1.mcPlayer.btnPlay\n");
    int ticks = 0;
    for (const auto& [n, name] : c.steps) {
      r.frames(n);
      ticks += n;
      EXPECT_EQ(markedName(r), name) << "page " << c.page << " after " << ticks << " ticks";
    }
  }
}

}  // namespace
}  // namespace zl
