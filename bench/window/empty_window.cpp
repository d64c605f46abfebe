// The reference for start-up, idle and memory: an SDL window like zelvaro's (same flags, same
// renderer, a portrait window of the stage's size) that presents one cleared frame and says so.
// With --surface it fills and puts its window surface instead, as zelvaro does on X11, with no
// renderer (and so no GL driver) at all. With --stay it then waits on events alone until it is
// closed (SIGTERM arrives as a quit).

#include <SDL.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  bool stay = false, surface = false;
  for (int i = 1; i < argc; ++i) {
    stay = stay || std::strcmp(argv[i], "--stay") == 0;
    surface = surface || std::strcmp(argv[i], "--surface") == 0;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* w = SDL_CreateWindow("baseline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 750,
                                   1334, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w) return 1;
  SDL_Renderer* r = nullptr;
  if (surface) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* s = SDL_GetWindowSurface(w);
    if (!s) return 1;
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 15, 77, 58));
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
