#pragma once

#include <optional>
#include <vector>

namespace zl::studio {

// Every sound the studio handles is one channel at this rate, as the content build reads it.
constexpr int kRate = 48000;

// EBU R128 integrated loudness of one channel at kRate, in LUFS: the K-weighting filter (high
// shelf, then high pass), 400 ms blocks every 100 ms, the absolute gate at -70 LUFS and the
// relative gate 10 LU below the loudness of the blocks above it. One channel counts with weight
// 1, so a 1 kHz sine whose RMS is -23 dBFS measures -23 LUFS. Nothing when no block passes the
// gates (shorter than one block, or silence).
std::optional<double> integrated_loudness(const std::vector<float>& samples);

}  // namespace zl::studio
