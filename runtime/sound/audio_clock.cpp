#include "runtime/sound/audio_clock.h"

namespace zl {

double AudioClock::step(double monoMs, std::optional<double> playedFrames, const Mixer& mixer) {
  frames_ = playedFrames;
  std::optional<double> audioMs, startMs;
  if (frames_) audioMs = *frames_ * 1000.0 / Mixer::kRate;
  if (awaiting_ && !audioMs && monoMs - openedMs_ > kStartHoldMs)
    awaiting_ = false;  // a device that never calls back: the monotonic clock goes on
  if (awaiting_ && !audioMs) {
    clock_.hold(monoMs);
    return clock_.now();
  }
  // The document waited at the device's first sample: what it has played since, before this
  // step saw it, is document time too.
  if (awaiting_) startMs = mixer.deviceStartFrames() * 1000.0 / Mixer::kRate;
  awaiting_ = false;
  return clock_.update(monoMs, audioMs, startMs);
}

}  // namespace zl
