// The baseline for start-up: an SDL window like zelvaro's (same flags, same renderer, a portrait
// window of the stage's size) that presents one cleared frame and says so.

#include <SDL.h>

#include <cstdio>

int main(int, char**) {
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
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}
