#pragma once
// The document clock of a window: while the audio device runs it follows the frames the device
// has played, so a long narration stays in step with its timeline; otherwise the monotonic
// clock. It is continuous across switches between the two and never goes back.

#include <optional>

namespace zl {

class MasterClock {
 public:
  // A monotonic gap longer than this (a suspended process, a modal dialog without sound) is not
  // replayed as a burst of ticks: the document goes on where it stopped.
  explicit MasterClock(double maxGapMs = 500) : maxGap_(maxGapMs) {}

  // One reading per step: monotonic milliseconds and, while the device runs, the milliseconds of
  // audio it has played. Returns the document time. When audio takes over, `audioStartMs` is
  // the reading at which the device began, if the document waited for it there (hold): what it
  // played since is then document time too, as it was heard.
  double update(double monoMs, std::optional<double> audioMs,
                std::optional<double> audioStartMs = std::nullopt);
  // The next reading may follow a longer gap, up to `ms` more: the platform slept that long on
  // purpose because nothing was due (infinity: it waited for input with nothing playing). The
  // time slept is document time, or a timer due at its end would never come.
  void allowGap(double ms) { allowance_ = ms; }
  // Holds the document where it is, e.g. while an audio device that is to be the master opens.
  void hold(double monoMs);
  double now() const { return value_; }
  bool followsAudio() const { return onAudio_; }
  // The audio reading at which the document reaches docMs, while audio is the master.
  std::optional<double> audioAt(double docMs) const;

 private:
  double maxGap_;
  double allowance_ = 0;
  bool started_ = false;
  bool onAudio_ = false;
  double base_ = 0;     // document time at the latest switch
  double srcBase_ = 0;  // the followed source's reading at that switch
  double lastMono_ = 0;
  double value_ = 0;
};

}  // namespace zl
