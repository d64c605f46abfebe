#pragma once
// Easing curves for animated moves: progress 0..1 in, progress out.

#include <cmath>

namespace zl {

using Ease = double (*)(double t);

inline double easeLinear(double t) { return t < 0 ? 0 : t > 1 ? 1 : t; }

// Exponential ease-out, scaled so it lands exactly on 1: a fast start and a long soft landing.
inline double easeOutExpo(double t) {
  if (t >= 1) return 1;
  if (t <= 0) return 0;
  return (1 - std::pow(2.0, -10.0 * t)) / (1 - std::pow(2.0, -10.0));
}

// easeOutExpo's slope at 0: a glide of distance d over time T starts at speed slope * d / T.
inline const double kEaseOutExpoStartSlope = 10.0 * std::log(2.0) / (1 - std::pow(2.0, -10.0));

}  // namespace zl
