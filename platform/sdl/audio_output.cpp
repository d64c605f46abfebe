#include "platform/sdl/audio_output.h"

#include <chrono>
#include <string>

namespace zl::sdl {

AudioOutput::~AudioOutput() {
  close();
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioOutput::open() {
  if (device_) return true;
  if (failed_) return false;
  // The audio subsystem starts only when something is to be heard, so start-up does not wait
  // for the sound server.
  if (!subsystem_) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      log_.line(std::string("audio: no audio subsystem: ") + SDL_GetError());
      failed_ = true;
      return false;
    }
    subsystem_ = true;
  }
  SDL_AudioSpec want{};
  want.freq = Mixer::kRate;
  want.format = AUDIO_F32SYS;
  want.channels = Mixer::kChannels;
  want.samples = kBufferFrames;
  want.callback = &AudioOutput::fill;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts for a device that wants something else, and the mixer
  // always sees 48 kHz stereo float.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    log_.line(std::string("audio: cannot open a device: ") + SDL_GetError());
    failed_ = true;
    return false;
  }
  frames_ = have.samples > 0 ? have.samples : kBufferFrames;
  mixer_.deviceStarted();
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioOutput::close() {
  if (!device_) return;
  // Returns once the callback has finished, so the mixer is never called after this.
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  mixer_.deviceStarted();
}

std::optional<double> AudioOutput::playedFrames() const {
  if (!device_) return std::nullopt;
  const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count();
  return mixer_.playedFrames(now);
}

std::optional<double> AudioOutput::playedMs() const {
  auto f = playedFrames();
  if (!f) return std::nullopt;
  return *f * 1000.0 / Mixer::kRate;
}

void SDLCALL AudioOutput::fill(void* self, Uint8* stream, int len) {
  auto* out = static_cast<AudioOutput*>(self);
  const int frames = len / int(sizeof(float) * Mixer::kChannels);
  out->mixer_.render(reinterpret_cast<float*>(stream), frames);
}

}  // namespace zl::sdl
