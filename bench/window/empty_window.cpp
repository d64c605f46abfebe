// The reference for start-up, idle and memory: an SDL window like zelvaro's (same flags, same
// renderer, a portrait window of the stage's size) that presents one cleared frame and says so.
// With --surface it fills and puts its window surface instead, as zelvaro does on X11, with no
// renderer (and so no GL driver) at all; with --frame as well it keeps a whole frame of its own
// (750 by 1334, 4 MB) and copies it into the surface, as zelvaro keeps the frame on show. With
// --stay it then waits on events alone until it is closed (SIGTERM arrives as a quit).

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  bool stay = false, surface = false, frame = false;
  for (int i = 1; i < argc; ++i) {
    stay = stay || std::strcmp(argv[i], "--stay") == 0;
    surface = surface || std::strcmp(argv[i], "--surface") == 0;
    frame = frame || std::strcmp(argv[i], "--frame") == 0;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* w = SDL_CreateWindow("baseline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 750,
                                   1334, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w) return 1;
  SDL_Renderer* r = nullptr;
  std::vector<Uint32> kept;  // the frame on show, with --frame
  if (surface) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* s = SDL_GetWindowSurface(w);
    if (!s) return 1;
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 15, 77, 58));
    if (frame && s->format->BytesPerPixel == 4) {
      const int fw = 750, fh = 1334;
      std::vector<Uint32> pixels(static_cast<size_t>(fw) * fh, 0xff0f4d3au);
      for (int y = 0; y < fh && y < s->h; ++y)
        std::memcpy(static_cast<Uint8*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                    pixels.data() + static_cast<size_t>(y) * fw,
                    static_cast<size_t>(std::min(fw, s->w)) * 4);
      kept.swap(pixels);
    }
    SDL_UpdateWindowSurface(w);
  } else {
    r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r) r = SDL_CreateRenderer(w, -1, 0);
    if (!r) return 1;
    SDL_SetRenderDrawColor(r, 15, 77, 58, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
  }
  std::fprintf(stderr, "baseline: window: first frame presented\n");
  for (SDL_Event e; stay && SDL_WaitEvent(&e) && e.type != SDL_QUIT;) {
  }
  if (r) SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}
