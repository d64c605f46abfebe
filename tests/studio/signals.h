#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "studio/loudness.h"

namespace zl::studio::test {

// A sine whose RMS is `rms_db` dBFS, appended to `out`.
inline void add_sine(std::vector<float>& out, double hz, double rms_db, double seconds) {
  const double amplitude = std::sqrt(2.0) * std::pow(10.0, rms_db / 20.0);
  const auto n = static_cast<size_t>(seconds * kRate);
  for (size_t i = 0; i < n; ++i)
    out.push_back(float(amplitude * std::sin(2.0 * std::numbers::pi * hz * double(i) / kRate)));
}

// Quiet white noise (a room's floor) whose RMS is `rms_db` dBFS; seeded, so runs agree.
inline void add_noise(std::vector<float>& out, double rms_db, double seconds) {
  const double amplitude = std::sqrt(3.0) * std::pow(10.0, rms_db / 20.0);  // uniform in ±a
  uint32_t state = 12345;
  const auto n = static_cast<size_t>(seconds * kRate);
  for (size_t i = 0; i < n; ++i) {
    state = state * 1664525u + 1013904223u;
    out.push_back(float(amplitude * (double(state) / 2147483648.0 - 1.0)));
  }
}

}  // namespace zl::studio::test
