// The reference for tap to sound: a window with an open audio device like zelvaro's (48 kHz
// stereo float, 256-frame buffers) that starts a tone on every release of the mouse button and
// another press stops it; it prints the time from handling the release to the callback that
// rendered the tone's first sample.

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {
std::atomic<int64_t> requested{0}, rendered{0};
std::atomic<bool> sounding{false};
double phase = 0;

int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void SDLCALL fill(void*, Uint8* stream, int len) {
  auto* out = reinterpret_cast<float*>(stream);
  const int frames = len / static_cast<int>(2 * sizeof(float));
  const bool on = sounding.load();
  for (int i = 0; i < frames; ++i) {
    const float v = on ? 0.2f * static_cast<float>(std::sin(phase)) : 0.0f;
    phase += on ? 2 * M_PI * 440 / 48000 : 0;
    out[2 * i] = out[2 * i + 1] = v;
  }
  if (on && requested.load() && !rendered.load()) rendered = nowNs();
}
}  // namespace

int main(int, char**) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) return 1;
  SDL_Window* w = SDL_CreateWindow("reference", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 750,
                                   1334, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w) return 1;
  SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!r) r = SDL_CreateRenderer(w, -1, 0);
  if (!r) return 1;
  SDL_RenderClear(r);
  SDL_RenderPresent(r);
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 256;
  want.callback = fill;
  SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!dev) return 1;
  SDL_PauseAudioDevice(dev, 0);
  std::fprintf(stderr, "baseline: window: first frame presented\n");
  for (SDL_Event e{};; e.type = 0) {
    SDL_WaitEventTimeout(&e, 5);  // a short wait: the rendered time is looked at often
    if (e.type == SDL_QUIT) break;
    if (e.type == SDL_MOUSEBUTTONDOWN) sounding = false;
    if (e.type == SDL_MOUSEBUTTONUP && !sounding) {
      rendered = 0;
      requested = nowNs();
      sounding = true;
    }
    if (const int64_t done = rendered.load(); done && requested.load()) {
      std::fprintf(stderr, "reference: first sample rendered %.1f ms after the input\n",
                   (done - requested.load()) / 1e6);
      requested = 0;
    }
  }
  SDL_CloseAudioDevice(dev);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}
