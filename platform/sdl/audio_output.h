#pragma once
// The SDL audio device: 48 kHz stereo float in small buffers, so a tap is heard within a
// buffer or two; its callback only asks the mixer for frames.

#include <SDL.h>

#include <optional>

#include "runtime/services/services.h"
#include "runtime/sound/mixer.h"

namespace zl::sdl {

class AudioOutput {
 public:
  static constexpr int kBufferFrames = 256;  // 5.3 ms at 48 kHz

  AudioOutput(Mixer& mixer, DebugLog& log) : mixer_(mixer), log_(log) {}
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Opens and starts the device; false (logged once) when there is none. After a failure it
  // does not try again, and the document runs on the monotonic clock.
  bool open();
  void close();
  bool isOpen() const { return device_ != 0; }
  int bufferFrames() const { return frames_; }
  // Milliseconds of audio the device has played since the mixer began, while it runs.
  std::optional<double> playedMs() const;
  std::optional<double> playedFrames() const;

 private:
  static void SDLCALL fill(void* self, Uint8* stream, int len);

  Mixer& mixer_;
  DebugLog& log_;
  SDL_AudioDeviceID device_ = 0;
  int frames_ = kBufferFrames;
  bool failed_ = false;
  bool subsystem_ = false;
};

}  // namespace zl::sdl
