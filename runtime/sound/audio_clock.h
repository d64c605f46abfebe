#pragma once
// The document clock of a platform that plays sound: the audio device is the master while it
// plays (MasterClock), and a device just opened is waited for, the document held, until its
// first buffer, so that every sound begun meanwhile is not left late by the device's start-up.
// A device that never plays its first buffer is given up on after kStartHoldMs.

#include <cstdint>
#include <optional>

#include "runtime/sound/mixer.h"
#include "runtime/sound/mixer_clock.h"

namespace zl {

class AudioClock {
 public:
  static constexpr double kStartHoldMs = 250;

  // The device was opened (or asked to start) at monoMs: the document waits for its first buffer.
  void deviceOpened(double monoMs) {
    awaiting_ = true;
    openedMs_ = monoMs;
  }
  bool awaitingDevice() const { return awaiting_; }

  // One reading per step: monotonic milliseconds and the frames the device has played (nullopt
  // while it plays none). Returns the document time.
  double step(double monoMs, std::optional<double> playedFrames, const Mixer& mixer);

  // The audio reading behind the current time while audio is the master: the mixer places its
  // voices against it.
  std::optional<double> reading() const { return clock_.followsAudio() ? frames_ : std::nullopt; }
  MasterClock& master() { return clock_; }
  double now() const { return clock_.now(); }

 private:
  MasterClock clock_;
  std::optional<double> frames_;
  bool awaiting_ = false;
  double openedMs_ = 0;
};

}  // namespace zl
