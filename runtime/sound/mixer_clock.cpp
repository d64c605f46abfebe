/*
 * Document time is a base plus how far the followed source has moved since that base was taken, so
 * a switch of source only re-anchors the pair.
 */
#include "runtime/sound/mixer_clock.h"

#include <algorithm>

namespace zl {

double MasterClock::update(double monoMs, std::optional<double> audioMs,
                           std::optional<double> audioStartMs) {
  const double gapLimit = maxGap_ + allowance_;
  allowance_ = 0;
  if (!started_) {
    started_ = true;
    lastMono_ = monoMs;
    onAudio_ = !audioMs;  // forces the rebase below
  }
  if (audioMs) {
    if (!onAudio_) {
      onAudio_ = true;
      base_ = value_;
      // Held at 1000 ms with a device start of 200, a first reading of 230 gives 1030 at once.
      srcBase_ = audioStartMs ? std::min(*audioStartMs, *audioMs) : *audioMs;
    }
    value_ = std::max(value_, base_ + (*audioMs - srcBase_));
  } else {
    if (onAudio_) {
      onAudio_ = false;
      base_ = value_;
      srcBase_ = monoMs;
    } else if (monoMs - lastMono_ > gapLimit) {
      // The whole gap is dropped, not just the excess: past a limit of 500, 800 ms add nothing.
      base_ = value_;
      srcBase_ = monoMs;
    }
    value_ = std::max(value_, base_ + (monoMs - srcBase_));
  }
  lastMono_ = monoMs;
  return value_;
}

void MasterClock::hold(double monoMs) {
  if (!started_) update(monoMs, std::nullopt);
  if (!onAudio_) {
    base_ = value_;
    srcBase_ = monoMs;
  }
  lastMono_ = monoMs;
}

std::optional<double> MasterClock::audioAt(double docMs) const {
  if (!onAudio_) return std::nullopt;
  return srcBase_ + (docMs - base_);
}

}  // namespace zl
