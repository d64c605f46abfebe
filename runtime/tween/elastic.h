#pragma once
// The elastic ease-in: a few growing swings about the start, then a snap to the end. Lands on 1
// exactly; between the ends it dips a little below 0, so an alpha driven by it is clamped.

#include <cmath>

namespace zl {

inline double easeInElastic(double t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  constexpr double kPeriod = 0.3;
  constexpr double kShift = kPeriod / 4;  // amplitude 1: the swing starts at the rest value
  const double pi = std::acos(-1.0);
  const double u = t - 1;
  return -std::pow(2.0, 10.0 * u) * std::sin((u - kShift) * (2 * pi) / kPeriod);
}

}  // namespace zl
