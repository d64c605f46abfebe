#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zl::studio {

// What turns a raw take from the microphone into the file the book plays.
struct Finish {
  double threshold_dbfs = -45.0;  // a 10 ms window louder than this is voice
  double margin_seconds = 0.15;   // kept before the first and after the last voiced window
  double target_lufs = -16.0;     // speech heard on a phone's speaker
  double peak_ceiling_dbfs = -1.0;
};

struct Finished {
  std::vector<float> samples;
  double loudness = 0;  // of the written samples, LUFS
  std::string note;     // why the level differs from the target, if it does
};

// The take's voiced part with a margin of silence either side, or an empty vector when no window
// reaches the threshold.
std::vector<float> trim_silence(const std::vector<float>& take, const Finish& finish);

// Trimmed and brought to the target loudness, the gain held back where the peak would pass the
// ceiling. Nothing when the take holds no voice or too little of it to measure.
std::optional<Finished> finish_take(const std::vector<float>& take, const Finish& finish);

}  // namespace zl::studio
