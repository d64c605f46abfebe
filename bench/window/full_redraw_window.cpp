// The reference for a page turn: on every release of the mouse button it redraws a whole
// 750 by 1334 frame, uploads all of it into a streaming texture and presents it, as a window
// with no damage tracking would, and prints the time from handling the release to the present.
// Its first frame is drawn the same way, so it is also the start-up reference for a window that
// shows a picture of its own. With --surface it copies each frame into its window surface and
// puts the whole of it instead, with no renderer, as zelvaro presents on X11.

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  const bool surface = argc > 1 && std::strcmp(argv[1], "--surface") == 0;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  const int W = 750, H = 1334;
  SDL_Window* w = SDL_CreateWindow("reference", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, W,
                                   H, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w) return 1;
  SDL_Renderer* r = nullptr;
  SDL_Texture* t = nullptr;
  if (surface) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* s = SDL_GetWindowSurface(w);
    if (!s || s->format->BytesPerPixel != 4) return 1;
  } else {
    r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r) r = SDL_CreateRenderer(w, -1, 0);
    if (!r) return 1;
    t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, W, H);
    if (!t) return 1;
  }
  std::vector<uint32_t> frame(static_cast<size_t>(W) * H);
  uint32_t shade = 0;
  auto redraw = [&] {
    // A new picture every time: a gradient shifted by the count of redraws.
    ++shade;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        frame[static_cast<size_t>(y) * W + x] =
            0xff000000u | ((x + shade) & 0xff) << 16 | ((y + shade) & 0xff) << 8 | (shade & 0xff);
    if (surface) {
      // Row by row into the surface (its pitch may be wider than the frame), all of it put.
      SDL_Surface* s = SDL_GetWindowSurface(w);
      if (!s) return;
      const int rows = std::min(H, s->h), bytes = std::min(W, s->w) * 4;
      for (int y = 0; y < rows; ++y)
        std::memcpy(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                    frame.data() + static_cast<size_t>(y) * W, bytes);
      SDL_UpdateWindowSurface(w);
      return;
    }
    SDL_UpdateTexture(t, nullptr, frame.data(), W * 4);
    SDL_RenderClear(r);
    SDL_RenderCopy(r, t, nullptr, nullptr);
    SDL_RenderPresent(r);
  };
  redraw();
  std::fprintf(stderr, "baseline: window: first frame presented\n");
  for (SDL_Event e; SDL_WaitEvent(&e) && e.type != SDL_QUIT;) {
    if (e.type != SDL_MOUSEBUTTONUP) continue;
    const auto t0 = std::chrono::steady_clock::now();
    redraw();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::fprintf(stderr, "reference: release to presented frame %.2f ms\n", ms);
  }
  if (t) SDL_DestroyTexture(t);
  if (r) SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}
