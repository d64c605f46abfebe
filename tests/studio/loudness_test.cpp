#include "studio/loudness.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/studio/signals.h"

namespace zl::studio {
namespace {

using test::add_noise;
using test::add_sine;

TEST(Loudness, SinesMeasureTheirLevelThroughTheKWeighting) {
  struct Case {
    double hz, rms_db, low, high;
  };
  // 1 kHz passes the weighting at its own level; the shelf lifts 10 kHz by about 3.3 dB more
  // than 1 kHz, and the high pass cuts the rumble under 40 Hz.
  const Case cases[] = {
      {1000, -23, -23.1, -22.9},  {1000, -40, -40.1, -39.9}, {1000, -3.01, -3.11, -2.91},
      {10000, -23, -20.0, -19.3}, {20, -23, -60, -30},
  };
  for (const auto& c : cases) {
    std::vector<float> s;
    add_sine(s, c.hz, c.rms_db, 5.0);
    const auto l = integrated_loudness(s);
    ASSERT_TRUE(l) << c.hz << " Hz at " << c.rms_db;
    EXPECT_GT(*l, c.low) << c.hz << " Hz at " << c.rms_db;
    EXPECT_LT(*l, c.high) << c.hz << " Hz at " << c.rms_db;
  }
}

TEST(Loudness, GatesLeaveOutSilenceAndTheQuietParts) {
  // Three seconds of tone fill 27 blocks and reach into 3 more by 3/4, 1/2 and 1/4, which pass
  // both gates: the tone alone measures 10 log10(28.5 / 30) below its level.
  const double tone = -20.0 + 10 * std::log10(28.5 / 30);

  // Ten seconds of silence after the tone are under the absolute gate.
  std::vector<float> with_silence;
  add_sine(with_silence, 1000, -20, 3.0);
  with_silence.resize(with_silence.size() + 10 * kRate, 0.0f);
  EXPECT_NEAR(*integrated_loudness(with_silence), tone, 0.02);

  // A part 25 LU quieter is above -70 but under the relative gate: ungated, the mean of the
  // two would be 3 LU lower.
  std::vector<float> with_quiet;
  add_sine(with_quiet, 1000, -20, 3.0);
  add_sine(with_quiet, 1000, -45, 3.0);
  EXPECT_NEAR(*integrated_loudness(with_quiet), tone, 0.02);

  // A part 5 LU quieter is inside the relative gate and counts: the blocks' powers average.
  std::vector<float> with_softer;
  add_sine(with_softer, 1000, -20, 3.0);
  add_sine(with_softer, 1000, -25, 3.0);
  EXPECT_NEAR(*integrated_loudness(with_softer), 10 * std::log10((0.01 + std::pow(10, -2.5)) / 2),
              0.02);
}

TEST(Loudness, NothingToMeasure) {
  std::vector<float> short_tone;
  add_sine(short_tone, 1000, -20, 0.39);
  EXPECT_FALSE(integrated_loudness(short_tone));
  EXPECT_FALSE(integrated_loudness(std::vector<float>(3 * kRate, 0.0f)));
  std::vector<float> floor;
  add_noise(floor, -80, 3.0);
  EXPECT_FALSE(integrated_loudness(floor));
}

}  // namespace
}  // namespace zl::studio
