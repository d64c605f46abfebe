// The reference for narration: a window presenting through its surface, as zelvaro's does on
// X11, with an audio device like zelvaro's (48 kHz stereo float, 256-frame buffers) playing a
// file of raw interleaved stereo float frames, decoded beforehand and held in memory, while the
// main thread waits on events alone. SIGTERM arrives as a quit.
//
// Usage: pcm_player FILE.raw

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
std::vector<float> pcm;
std::atomic<size_t> played{0};  // in samples

void SDLCALL fill(void*, Uint8* stream, int len) {
  auto* out = reinterpret_cast<float*>(stream);
  const size_t want = static_cast<size_t>(len) / sizeof(float);
  const size_t at = played.load();
  const size_t n = at < pcm.size() ? std::min(want, pcm.size() - at) : 0;
  if (n) std::memcpy(out, pcm.data() + at, n * sizeof(float));
  std::memset(out + n, 0, (want - n) * sizeof(float));
  played = at + n;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  if (FILE* f = std::fopen(argv[1], "rb")) {
    float buf[4096];
    for (size_t n; (n = std::fread(buf, sizeof(float), 4096, f)) > 0;)
      pcm.insert(pcm.end(), buf, buf + n);
    std::fclose(f);
  }
  if (pcm.empty()) return 1;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) return 1;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Window* w = SDL_CreateWindow("reference", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 750,
                                   1334, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w) return 1;
  SDL_Surface* s = SDL_GetWindowSurface(w);
  if (!s) return 1;
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 15, 77, 58));
  SDL_UpdateWindowSurface(w);
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 256;
  want.callback = fill;
  SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!dev) return 1;
  SDL_PauseAudioDevice(dev, 0);
  std::fprintf(stderr, "reference: window: first frame presented, playing %.1f s\n",
               static_cast<double>(pcm.size()) / 2 / 48000);
  for (SDL_Event e; SDL_WaitEvent(&e) && e.type != SDL_QUIT;) {
  }
  SDL_CloseAudioDevice(dev);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}
