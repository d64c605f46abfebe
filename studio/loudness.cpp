/*
 * Measures the loudness of a whole recording. Samples pass through two filters, their squares are
 * summed per step, steps are joined into overlapping blocks, and two gates drop the quiet blocks
 * before the rest are averaged. Averages are taken over mean squares; decibels serve only for the
 * gates and the result.
 */
#include "studio/loudness.h"

#include <cmath>

namespace zl::studio {
namespace {

// The state carries over between samples, so an instance must see one recording in order and
// cannot be reused for another.
struct Biquad {
  double b0, b1, b2, a1, a2;
  double z1 = 0, z2 = 0;  // transposed direct form II state

  double step(double x) {
    double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

constexpr double kBlockSeconds = 0.4;
constexpr double kStepSeconds = 0.1;  // 75 % overlap
constexpr double kAbsoluteGate = -70.0;
constexpr double kRelativeGate = -10.0;

double loudness_of(double mean_square) { return -0.691 + 10.0 * std::log10(mean_square); }

}  // namespace

std::optional<double> integrated_loudness(const std::vector<float>& samples) {
  // The published coefficients for 48 kHz.
  Biquad shelf{1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241,
               0.73248077421585};
  Biquad high_pass{1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621};
  const auto block = static_cast<size_t>(kBlockSeconds * kRate);
  const auto step = static_cast<size_t>(kStepSeconds * kRate);
  if (samples.size() < block) return std::nullopt;

  // Squares summed per 100 ms step; a block is four consecutive steps.
  std::vector<double> step_sums;
  double sum = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    double y = high_pass.step(shelf.step(samples[i]));
    sum += y * y;
    // An unfinished last step is dropped: 50000 samples give ten steps of 4800, and the last 2000
    // count for nothing.
    if ((i + 1) % step == 0) {
      step_sums.push_back(sum);
      sum = 0;
    }
  }
  const size_t per_block = block / step;
  std::vector<double> blocks;
  for (size_t j = 0; j + per_block <= step_sums.size(); ++j) {
    double z = 0;
    for (size_t k = 0; k < per_block; ++k) z += step_sums[j + k];
    z /= static_cast<double>(block);
    // Testing z first keeps digital silence out of the logarithm.
    if (z > 0 && loudness_of(z) > kAbsoluteGate) blocks.push_back(z);
  }
  if (blocks.empty()) return std::nullopt;
  double mean = 0;
  for (double z : blocks) mean += z;
  mean /= static_cast<double>(blocks.size());
  // This gate moves with the recording: blocks averaging -20 LUFS put it at -30.
  const double relative = loudness_of(mean) + kRelativeGate;
  double gated = 0;
  size_t count = 0;
  for (double z : blocks) {
    if (loudness_of(z) > relative) {
      gated += z;
      ++count;
    }
  }
  if (count == 0) return std::nullopt;
  return loudness_of(gated / static_cast<double>(count));
}

}  // namespace zl::studio
