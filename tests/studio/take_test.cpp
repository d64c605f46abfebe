/*
 * Feeds made-up takes, mostly a tone between stretches of room noise, through trim_silence and
 * finish_take and measures what comes out. Trimming is checked by length and by where the tone
 * begins and ends, finishing by measuring the loudness again and comparing it with the target and
 * with the loudness finish_take reports. A take without a voice has to give an empty trim and no
 * finished take.
 */
#include "studio/take.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "studio/loudness.h"
#include "tests/studio/signals.h"

namespace zl::studio {
namespace {

using test::add_noise;
using test::add_sine;

constexpr double kWindow = 0.01;  // the trimmer's resolution, seconds

TEST(Trim, KeepsTheVoiceWithItsMarginAndNoMore) {
  struct Case {
    const char* name;
    double before, voice, after;  // seconds of room noise, tone, room noise
    double kept_before, kept_after;
  };
  const Finish finish;  // 0.15 s margin
  // Silence is only cut, not added: with 0.05 s before the voice and 0.1 s after it, both below
  // the margin, the whole 0.65 s is kept, while the first case goes from 2.5 s to 0.15 + 0.5 +
  // 0.15 = 0.8 s.
  const Case cases[] = {
      {"silence both sides", 1.0, 0.5, 1.0, 0.15, 0.15},
      {"voice from the first sample", 0.0, 0.5, 1.0, 0.0, 0.15},
      {"less silence than the margin", 0.05, 0.5, 0.1, 0.05, 0.1},
  };
  for (const auto& c : cases) {
    std::vector<float> take;
    add_noise(take, -65, c.before);
    add_sine(take, 440, -30, c.voice);
    add_noise(take, -65, c.after);
    const auto kept = trim_silence(take, finish);
    const double seconds = double(kept.size()) / kRate;
    EXPECT_NEAR(seconds, c.kept_before + c.voice + c.kept_after, kWindow + 1e-9) << c.name;
    // Room noise is under 0.01, the tone well over it.
    const auto loud = [](float v) { return std::fabs(v) > 0.01f; };
    const auto first = std::find_if(kept.begin(), kept.end(), loud);
    const auto last = std::find_if(kept.rbegin(), kept.rend(), loud);
    ASSERT_NE(first, kept.end()) << c.name;
    EXPECT_NEAR(double(first - kept.begin()) / kRate, c.kept_before, kWindow) << c.name;
    EXPECT_NEAR(double(last - kept.rbegin()) / kRate, c.kept_after, kWindow) << c.name;
  }
}

TEST(Trim, RoomNoiseAloneIsNoVoice) {
  std::vector<float> take;
  add_noise(take, -55, 2.0);
  EXPECT_TRUE(trim_silence(take, Finish{}).empty());
  EXPECT_FALSE(finish_take(take, Finish{}));
  EXPECT_FALSE(finish_take({}, Finish{}));
}

TEST(Finish, BringsEveryTakeToTheTarget) {
  struct Case {
    double rms_db, target;
  };
  // The gains are roughly +19, -8 and +7 dB. At -16 a sine peaks near -13 dBFS, well under the
  // ceiling, so no note is expected.
  const Case cases[] = {{-35, -16}, {-8, -16}, {-30, -23}};
  for (const auto& c : cases) {
    std::vector<float> take;
    add_noise(take, -65, 0.5);
    add_sine(take, 300, c.rms_db, 1.5);
    add_noise(take, -65, 0.5);
    Finish finish;
    finish.target_lufs = c.target;
    const auto done = finish_take(take, finish);
    ASSERT_TRUE(done) << c.rms_db;
    EXPECT_NEAR(*integrated_loudness(done->samples), c.target, 0.2) << c.rms_db;
    EXPECT_NEAR(done->loudness, c.target, 0.01) << c.rms_db;
    EXPECT_TRUE(done->note.empty()) << done->note;
  }
}

TEST(Finish, HoldsThePeakUnderTheCeilingAndSaysSo) {
  // A click on a quiet line: full gain would drive the click far past full scale.
  std::vector<float> take;
  add_sine(take, 300, -40, 1.5);
  // 0.5 is about -6 dBFS. Reaching -16 from -40 takes 24 dB and would put the click near +18 dBFS;
  // the ceiling of -1 leaves room for about 5 dB, so the line ends near -35.
  take[kRate / 2] = 0.5f;
  const auto done = finish_take(take, Finish{});
  ASSERT_TRUE(done);
  float peak = 0;
  for (float s : done->samples) peak = std::max(peak, std::fabs(s));
  EXPECT_NEAR(20 * std::log10(peak), -1.0, 0.01);
  EXPECT_LT(done->loudness, -16.5);
  EXPECT_NEAR(*integrated_loudness(done->samples), done->loudness, 0.2);
  EXPECT_NE(done->note.find("below the target"), std::string::npos) << done->note;
}

}  // namespace
}  // namespace zl::studio
