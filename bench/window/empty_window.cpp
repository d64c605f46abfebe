// The reference for start-up, idle and memory: an SDL window like zelvaro's (same flags, same
// renderer, a portrait window of the stage's size) that presents one cleared frame and says so.
// With --stay it then waits on events alone until it is closed (SIGTERM arrives as a quit).

#include <SDL.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  const bool stay = argc > 1 && std::strcmp(argv[1], "--stay") == 0;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* w = SDL_CreateWindow("baseline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 750,
                                   1334, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w) return 1;
  SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!r) r = SDL_CreateRenderer(w, -1, 0);
  if (!r) return 1;
  SDL_SetRenderDrawColor(r, 15, 77, 58, 255);
  SDL_RenderClear(r);
  SDL_RenderPresent(r);
  std::fprintf(stderr, "baseline: window: first frame presented\n");
  for (SDL_Event e; stay && SDL_WaitEvent(&e) && e.type != SDL_QUIT;) {
  }
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}
