#include "platform/sdl/surface_presenter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace zl::sdl {

namespace {

// Rows of equal pixels between two changed bands that are put with them rather than apart.
constexpr int kJoinRows = 32;

// Our frame's 0xAARRGGBB, or one that ignores the alpha byte: copied row by row as it is.
bool sameLayout(const SDL_PixelFormat* f) {
  return f->BytesPerPixel == 4 && f->Rmask == 0x00ff0000u && f->Gmask == 0x0000ff00u &&
         f->Bmask == 0x000000ffu;
}

// Copies the frame's rectangle `r` to the surface at offset (ox, oy), clipped to both; returns
// the surface rectangle written (empty when nothing of it lies on the surface).
SDL_Rect copyInto(SDL_Surface* s, const Image& frame, const PixelRect& r, int ox, int oy) {
  const int x0 = std::max({r.x, 0, -ox}), y0 = std::max({r.y, 0, -oy});
  const int x1 = std::min({r.x + r.width, frame.width, s->w - ox});
  const int y1 = std::min({r.y + r.height, frame.height, s->h - oy});
  if (x1 <= x0 || y1 <= y0) return {0, 0, 0, 0};
  const uint32_t* src = frame.pixels.data() + static_cast<size_t>(y0) * frame.width + x0;
  auto* dst = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y0 + oy) * s->pitch +
              static_cast<size_t>(x0 + ox) * s->format->BytesPerPixel;
  if (sameLayout(s->format)) {
    const size_t bytes = static_cast<size_t>(x1 - x0) * 4;
    for (int y = y0; y < y1; ++y, src += frame.width, dst += s->pitch) std::memcpy(dst, src, bytes);
  } else {
    SDL_ConvertPixels(x1 - x0, y1 - y0, SDL_PIXELFORMAT_ARGB8888, src, frame.width * 4,
                      s->format->format, dst, s->pitch);
  }
  return {x0 + ox, y0 + oy, x1 - x0, y1 - y0};
}

}  // namespace

std::unique_ptr<SurfacePresenter> SurfacePresenter::create(SDL_Window* window, DebugLog& log) {
  // Left to itself SDL puts a renderer behind the window surface on X11 too (Mesa's, under
  // Xvfb: llvmpipe with its compiled drawing); its own framebuffer is what we want. Read when
  // the first surface is made; SDL_FRAMEBUFFER_ACCELERATION in the environment still wins.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Surface* s = SDL_GetWindowSurface(window);
  if (!s) {
    log.line(std::string("window: no window surface: ") + SDL_GetError());
    return nullptr;
  }
  // Its pages are touched now, while the first frame is composed elsewhere, rather than by the
  // first frame's copy: on X11 a fresh shared-memory image, a page fault for every 4 KiB.
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
  std::string name = std::string("surface ") + SDL_GetCurrentVideoDriver();
  // The renderer SDL made to emulate the surface is attached to the window.
  if (SDL_GetRenderer(window)) name += " (emulated by SDL through a renderer)";
  return std::unique_ptr<SurfacePresenter>(new SurfacePresenter(window, std::move(name)));
}

void SurfacePresenter::showBlank() {
  // Filled black when it was made; a window already resized has a surface to be made anew.
  const SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (s && !shownOn_) SDL_UpdateWindowSurface(window_);
}

SDL_Point SurfacePresenter::drawableSize() const {
  // The surface is the drawable: made anew here after a resize, at the window's pixel size.
  const SDL_Surface* s = SDL_GetWindowSurface(window_);
  return s ? SDL_Point{s->w, s->h} : SDL_Point{0, 0};
}

bool SurfacePresenter::holds(const Letterbox& at) const {
  const SDL_Surface* s = SDL_GetWindowSurface(window_);
  return s && s == shownOn_ && s->w == shownW_ && s->h == shownH_ && at.x == shownAt_.x &&
         at.y == shownAt_.y && at.width == shownAt_.width && at.height == shownAt_.height;
}

void SurfacePresenter::fillAround(SDL_Surface* s, const Letterbox& at) const {
  const Uint32 black = SDL_MapRGB(s->format, 0, 0, 0);
  const int fx0 = std::clamp(at.x, 0, s->w), fy0 = std::clamp(at.y, 0, s->h);
  const int fx1 = std::clamp(at.x + at.width, fx0, s->w);
  const int fy1 = std::clamp(at.y + at.height, fy0, s->h);
  const SDL_Rect bars[] = {{0, 0, s->w, fy0},
                           {0, fy1, s->w, s->h - fy1},
                           {0, fy0, fx0, fy1 - fy0},
                           {fx1, fy0, s->w - fx1, fy1 - fy0}};
  for (const SDL_Rect& r : bars)
    if (r.w > 0 && r.h > 0) SDL_FillRect(s, &r, black);
}

long SurfacePresenter::show(const Image& frame, const Letterbox& at,
                            const std::vector<PixelRect>* changed) {
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  // The log create() was given is start-up's alone; later faults go to standard error.
  if (!s) {
    if (!failed_) std::fprintf(stderr, "zelvaro: window: no window surface: %s\n", SDL_GetError());
    failed_ = true;
    return 0;
  }
  // Rectangles alone only onto the very surface that holds the rest.
  const bool whole = !changed || !holds(at);
  if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
  std::vector<SDL_Rect> rects;
  long pixels = 0;
  if (whole) {
    fillAround(s, at);
    copyInto(s, frame, {0, 0, frame.width, frame.height}, at.x, at.y);
    pixels = static_cast<long>(s->w) * s->h;
  } else {
    for (const PixelRect& r : *changed) {
      const SDL_Rect d = copyInto(s, frame, r, at.x, at.y);
      if (d.w <= 0 || d.h <= 0) continue;
      rects.push_back(d);
      pixels += static_cast<long>(d.w) * d.h;
    }
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  return put(s, whole, rects, at) < 0 ? 0 : pixels;
}

long SurfacePresenter::showWhole(const Image& frame, const Letterbox& at) {
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (!s || !holds(at) || !sameLayout(s->format) || SDL_MUSTLOCK(s))
    return show(frame, at, nullptr);
  // The frame's rows that lie on the surface, as copyInto clips them.
  const int ox = at.x, oy = at.y;
  const int x0 = std::max(0, -ox), y0 = std::max(0, -oy);
  const int x1 = std::min(frame.width, s->w - ox), y1 = std::min(frame.height, s->h - oy);
  std::vector<SDL_Rect> rects;
  long pixels = 0;
  if (x1 > x0 && y1 > y0) {
    const size_t bytes = static_cast<size_t>(x1 - x0) * 4;
    int bandTop = -1, bandEnd = -1;  // frame rows [bandTop, bandEnd) differ
    auto close = [&] {
      if (bandTop < 0) return;
      rects.push_back({x0 + ox, bandTop + oy, x1 - x0, bandEnd - bandTop});
      pixels += static_cast<long>(x1 - x0) * (bandEnd - bandTop);
      bandTop = -1;
    };
    for (int y = y0; y < y1; ++y) {
      const uint32_t* src = frame.pixels.data() + static_cast<size_t>(y) * frame.width + x0;
      auto* dst = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y + oy) * s->pitch +
                  static_cast<size_t>(x0 + ox) * 4;
      if (std::memcmp(dst, src, bytes) == 0) continue;
      std::memcpy(dst, src, bytes);
      // A short run of equal rows (a gap between lines of text) joins the bands either side:
      // one put more costs more than the rows it would spare.
      if (bandTop >= 0 && y - bandEnd > kJoinRows) close();
      if (bandTop < 0) bandTop = y;
      bandEnd = y + 1;
    }
    close();
  }
  if (rects.empty()) {
    putMs_ = 0;
    return 0;  // the same frame: nothing to put
  }
  return put(s, false, rects, at) < 0 ? 0 : pixels;
}

int SurfacePresenter::put(SDL_Surface* s, bool whole, const std::vector<SDL_Rect>& rects,
                          const Letterbox& at) {
  putMs_ = 0;
  const int status = timedMs(putMs_, [&] {
    return whole           ? SDL_UpdateWindowSurface(window_)
           : rects.empty() ? 0
                           : SDL_UpdateWindowSurfaceRects(window_, rects.data(),
                                                          static_cast<int>(rects.size()));
  });
  if (status != 0) {
    if (!failed_)
      std::fprintf(stderr, "zelvaro: window: the window surface was not shown: %s\n",
                   SDL_GetError());
    failed_ = true;
    shownOn_ = nullptr;  // the next frame goes whole
    return -1;
  }
  failed_ = false;
  shownOn_ = s;
  shownW_ = s->w;
  shownH_ = s->h;
  shownAt_ = at;
  return 0;
}

}  // namespace zl::sdl
