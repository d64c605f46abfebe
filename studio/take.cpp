/*
 * Turns a raw take into samples ready to write. The silence around the voice is cut first, then
 * the remainder is measured, and one gain is applied to all of it, so the balance within the line
 * is unchanged.
 */
#include "studio/take.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "studio/loudness.h"

namespace zl::studio {
namespace {

constexpr size_t kWindow = kRate / 100;

double db_to_gain(double db) { return std::pow(10.0, db / 20.0); }

}  // namespace

std::vector<float> trim_silence(const std::vector<float>& take, const Finish& finish) {
  const double threshold = db_to_gain(finish.threshold_dbfs);
  // Comparing sums of squares with a squared threshold avoids a root and a logarithm per window.
  const double limit = threshold * threshold * kWindow;
  std::optional<size_t> first, last;
  for (size_t start = 0; start < take.size(); start += kWindow) {
    const size_t end = std::min(take.size(), start + kWindow);
    double squares = 0;
    for (size_t i = start; i < end; ++i) squares += double(take[i]) * take[i];
    // The last window may be short, so its limit shrinks in proportion: 120 samples get a quarter
    // of it.
    if (squares > limit * double(end - start) / kWindow) {
      if (!first) first = start;
      // Only the outermost voiced windows matter, so pauses inside the line are kept.
      last = end;
    }
  }
  if (!first) return {};
  const auto margin = static_cast<size_t>(finish.margin_seconds * kRate);
  // Compared before subtracting because size_t would wrap below zero.
  const size_t from = *first > margin ? *first - margin : 0;
  const size_t to = std::min(take.size(), *last + margin);
  return {take.begin() + static_cast<std::ptrdiff_t>(from),
          take.begin() + static_cast<std::ptrdiff_t>(to)};
}

std::optional<Finished> finish_take(const std::vector<float>& take, const Finish& finish) {
  Finished out{trim_silence(take, finish), 0, {}};
  if (out.samples.empty()) return std::nullopt;
  // A line shorter than one measuring block is measured with silence after it.
  std::vector<float> measured = out.samples;
  if (measured.size() < kRate * 4 / 10) measured.resize(kRate * 4 / 10, 0.0f);
  const auto loudness = integrated_loudness(measured);
  if (!loudness) return std::nullopt;
  double gain_db = finish.target_lufs - *loudness;
  float peak = 0;
  for (float s : out.samples) peak = std::max(peak, std::fabs(s));
  // A peak of 0.5 is about -6 dBFS, leaving 5 dB below a -1 ceiling. A take at -24 LUFS aimed at
  // -16 wants 8, gets 5 and ends at -19.
  const double headroom = finish.peak_ceiling_dbfs - 20.0 * std::log10(double(peak));
  if (gain_db > headroom) {
    char note[160];
    std::snprintf(note, sizeof note,
                  "held %.1f LU below the target so that its peak stays at %.0f dBFS",
                  gain_db - headroom, finish.peak_ceiling_dbfs);
    out.note = note;
    gain_db = headroom;
  }
  const auto gain = static_cast<float>(db_to_gain(gain_db));
  for (float& s : out.samples) s *= gain;
  out.loudness = *loudness + gain_db;
  return out;
}

}  // namespace zl::studio
