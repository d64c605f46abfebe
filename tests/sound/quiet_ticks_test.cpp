// A window sleeps until the runtime's next due time while a sound plays on alone. Each case runs
// the fixture book twice with the same inputs on the same ticks: asleep as a window runs it
// (advancing only to nextDue() or to an input), and tick by tick as the driver's `frames` does.
// Every tick that changes what is drawn or heard in the second run must be one the sleeper woke
// for, showing the same tree; and the sleeper wakes for little else.

#include <gtest/gtest.h>

#include <cctype>
#include <map>

#include "audio/mc_audio_namaz_547.h"
#include "tests/app/recitation_fixture.h"

namespace zl {
namespace {

using test::RecitationApp;

// What a tick can change that a platform must act on: the picture and the voices' audibility.
std::string seen(Runtime& rt) {
  std::string s = std::to_string(rt.version());
  for (const StreamState& st : rt.sound().streams()) s += st.audible ? " on" : " off";
  for (const ChannelState& ch : rt.sound().channels()) s += ch.playing ? " ch" : " -";
  return s;
}

std::string tree(Runtime& rt) { return dumpNode(*rt.root()).dump(); }

struct Input {
  long tick;  // ticks after the page was entered
  std::string line;
};

struct Case {
  const char* what;
  int page;
  std::vector<Input> inputs;
  long ticks;     // how long the case runs
  size_t wakes;   // the most the sleeper may wake, inputs included
  long minQuiet;  // the sleeper's longest sleep is at least this many ticks
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class QuietTicks : public ::testing::TestWithParam<Case> {};

TEST_P(QuietTicks, WhatIsDrawnAndHeardChangesOnlyOnTicksTheWindowWakesFor) {
  const Case& c = GetParam();
  const double rate = 24;
  auto tickMs = [&](long t) { return static_cast<double>(t) * 1000.0 / rate; };

  // Asleep: to each due time, or to the next input's tick.
  RecitationApp sleeper(c.page);
  Runtime& s = *sleeper.app.rt;
  const long start = s.tickCount();
  std::map<long, std::string> wokeAt;  // tick: the tree then
  long longest = 0, last = start;
  auto wake = [&] {
    wokeAt[s.tickCount()] = tree(s);
    longest = std::max(longest, s.tickCount() - last);
    last = s.tickCount();
  };
  std::vector<Input> inputs = c.inputs;
  inputs.push_back({c.ticks, ""});
  int guard = 0;
  for (const Input& in : inputs) {
    const double at = tickMs(start + in.tick);
    for (double due; (due = s.nextDue()) <= at && ++guard < 100000;) {
      ASSERT_GT(due, s.now()) << "due in the past at tick " << s.tickCount();
      s.advanceTo(due);
      wake();
    }
    s.advanceTo(at);
    wake();
    if (!in.line.empty()) sleeper.app.run(in.line + "\n");
  }

  // Tick by tick.
  RecitationApp stepper(c.page);
  Runtime& t = *stepper.app.rt;
  ASSERT_EQ(t.tickCount(), start);
  size_t next = 0;
  std::string before = seen(t);
  std::vector<long> changed;
  for (long tick = start + 1; tick <= start + c.ticks; ++tick) {
    t.advanceFrames(1);
    const std::string now = seen(t);
    if (now != before) changed.push_back(tick);
    if (auto w = wokeAt.find(tick); w != wokeAt.end()) {
      EXPECT_EQ(tree(t), w->second) << "at tick " << tick;
    }
    while (next < c.inputs.size() && start + c.inputs[next].tick == tick)
      stepper.app.run(c.inputs[next++].line + "\n");
    before = seen(t);
  }
  ASSERT_FALSE(changed.empty()) << "the case shows nothing happening";
  for (long tick : changed)
    EXPECT_TRUE(wokeAt.count(tick)) << "tick " << tick - start << " changed what the window "
                                    << "shows or plays while it slept";
  EXPECT_EQ(tree(t), tree(s)) << "both ways end the same";
  EXPECT_LE(wokeAt.size(), c.wakes) << "woke for quiet ticks";
  EXPECT_GE(longest, c.minQuiet) << "never slept through the sound";
}

const long kToHandOver = mcAudioNamaz_547::kHandOverFrame - 61;

INSTANTIATE_TEST_SUITE_P(
    Sound, QuietTicks,
    ::testing::Values(
        // Play hidden at 2, shown at the Play frame 6; narrated from Play through its frames 7
        // to 19 asleep, to its end at 20.
        Case{"page narration", 4, {{30, "tap btnPlay"}}, 60, 10, 14},
        // The band moves at each line's first frame, the speaker's picture every few frames;
        // Pause stills both.
        Case{"in-clip player",
             test::kPlayerPage,
             {{10, "tap mcCon.mcSound1.mcPlayer.btnPlay"},
              {70, "tap mcCon.mcSound1.mcPlayer.btnPause"}},
             120,
             40,
             20},
        // A library sound of 3 s ends by the clock alone: Play and Pause follow it.
        Case{"title sound", test::kTitlePage, {}, 120, 6, 40},
        // From "start" to the hand-over at its last frame: mcSound2 recites from that tick.
        Case{"chained narration",
             test::kChainedPage,
             {{5, "tap mcCon.mcTitle.btnPlay"}},
             5 + kToHandOver + 40,
             20,
             kToHandOver - 100}),
    [](const ::testing::TestParamInfo<Case>& info) {
      std::string name;
      for (const char* p = info.param.what; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
      return name;
    });

}  // namespace
}  // namespace zl
