// The stream audible rule, library channels and the global stop.

#include <gtest/gtest.h>

#include "tests/support/fixture.h"

namespace zl {
namespace {

// An empty stream list gives the same false as a list whose flags are all off.
bool audible(Runtime& rt) {
  for (const auto& s : rt.sound().streams())
    if (s.audible) return true;
  return false;
}

TEST(Sound, StreamIsHeardOnlyWhilePlayedSinceTheLastGlobalStop) {
  test::Harness h(test::fixtureDocument());
  h.rt->start();
  h.root().gotoAndStop("main");
  auto* voice = h.at<Clip>("mcSound0");
  ASSERT_TRUE(voice);
  EXPECT_TRUE(audible(*h.rt)) << "a clip that appears playing is heard";

  h.rt->sound().stopAll();
  EXPECT_TRUE(voice->isPlaying()) << "the global stop leaves the timeline alone";
  EXPECT_FALSE(audible(*h.rt));
  // The clip keeps playing through these ticks, so entering new frames must not bring the sound
  // back.
  h.rt->advanceFrames(5);
  EXPECT_FALSE(audible(*h.rt)) << "still silent until played again";

  voice->play();
  EXPECT_TRUE(audible(*h.rt));
  voice->stop();
  EXPECT_FALSE(audible(*h.rt));
  voice->gotoAndPlay(10);
  auto streams = h.rt->sound().streams();
  ASSERT_EQ(streams.size(), 1u);
  // Frame 10 at 24 frames per second gives 9 / 24 = 0.375 s, and no time has passed since the
  // jump.
  EXPECT_NEAR(streams[0].positionSeconds, 9.0 / 24, 1e-9) << "frame k starts at (k-1)/rate";

  h.root().gotoAndStop(6);  // the placement ends: the stream goes with the clip
  EXPECT_TRUE(h.rt->sound().streams().empty());
}

TEST(Sound, ChannelsPlayTheirLengthAndStopWithTheGlobalStop) {
  test::Harness h(test::fixtureDocument());
  h.rt->start();
  auto ch = h.rt->sound().play("beep");
  EXPECT_TRUE(ch->playing(h.rt->now()));
  h.rt->advanceTo(600);
  EXPECT_FALSE(ch->playing(h.rt->now())) << "half a second long";

  // A fresh channel is needed because the first has run out; no time passes here, so only the
  // global stop can end it.
  auto again = h.rt->sound().play("beep");
  h.rt->sound().stopAll();
  EXPECT_FALSE(again->playing(h.rt->now()));

  // An unknown name still yields a channel object, one that is not playing, and the failure goes
  // to the log.
  auto none = h.rt->sound().play("missing");
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->playing(h.rt->now()));
  EXPECT_FALSE(h.platform.logLines().empty());
}

}  // namespace
}  // namespace zl
