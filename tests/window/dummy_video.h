#pragma once
// Window tests on SDL's offscreen "dummy" video driver: started for one test, a log that keeps
// its lines, and what a window shows, read back through whichever presents it.

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/services/services.h"

namespace zl::test {

struct DummyVideo {
  DummyVideo() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ok = SDL_Init(SDL_INIT_VIDEO) == 0;
  }
  ~DummyVideo() { SDL_Quit(); }
  DummyVideo(const DummyVideo&) = delete;
  DummyVideo& operator=(const DummyVideo&) = delete;
  bool ok = false;
};

struct Lines : DebugLog {
  void line(const std::string& text) override { lines.push_back(text); }
  std::vector<std::string> lines;
};

// The drawable pixel (x, y) as 0xAARRGGBB, from the window's renderer or its surface; nullopt
// outside the drawable or on a failed read.
inline std::optional<uint32_t> screenPixel(SDL_Window* window, int x, int y) {
  uint32_t px = 0;
  if (SDL_Renderer* r = SDL_GetRenderer(window)) {
    const SDL_Rect at{x, y, 1, 1};
    if (SDL_RenderReadPixels(r, &at, SDL_PIXELFORMAT_ARGB8888, &px, 4) != 0) return std::nullopt;
    return px;
  }
  SDL_Surface* s = SDL_GetWindowSurface(window);
  if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return std::nullopt;
  const auto* at =
      static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
  if (SDL_ConvertPixels(1, 1, s->format->format, at, s->pitch, SDL_PIXELFORMAT_ARGB8888, &px, 4) !=
      0)
    return std::nullopt;
  return px;
}

}  // namespace zl::test
