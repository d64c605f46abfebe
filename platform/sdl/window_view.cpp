#include "platform/sdl/window_view.h"

#include <algorithm>
#include <chrono>

namespace zl::sdl {

WindowView::~WindowView() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

namespace {
// The largest portrait window at no more than the stage's own size that fits the screen.
SDL_Point windowSizeFor(double stageW, double stageH) {
  SDL_Point size{static_cast<int>(stageW), static_cast<int>(stageH)};
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    const double s = std::min({1.0, usable.w * 0.95 / stageW, usable.h * 0.9 / stageH});
    size.x = std::max(1, static_cast<int>(stageW * s));
    size.y = std::max(1, static_cast<int>(stageH * s));
  }
  return size;
}
}  // namespace

bool WindowView::create(const std::string& title, double stageW, double stageH, DebugLog& log,
                        bool hidden) {
  stageW_ = stageW;
  stageH_ = stageH;
  const SDL_Point size = windowSizeFor(stageW, stageH);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (hidden) flags |= SDL_WINDOW_HIDDEN;
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x,
                             size.y, flags);
  if (!window_) {
    log.line(std::string("window: cannot create: ") + SDL_GetError());
    return false;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) {
    log.line(std::string("window: no renderer: ") + SDL_GetError());
    return false;
  }
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    rendererName_ = info.name ? info.name : "";
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  }
  return true;
}

void WindowView::show(double stageW, double stageH) {
  if (!window_) return;
  if (stageW != stageW_ || stageH != stageH_) {
    stageW_ = stageW;
    stageH_ = stageH;
    const SDL_Point size = windowSizeFor(stageW, stageH);
    SDL_SetWindowSize(window_, size.x, size.y);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  SDL_ShowWindow(window_);
}

double WindowView::expectedScale(double stageW, double stageH) {
  const SDL_Point size = windowSizeFor(stageW, stageH);
  return fitStage(stageW, stageH, size.x, size.y).scale;
}

void WindowView::adoptFrame(Image frame, double scale) {
  frame_ = std::move(frame);
  adoptedScale_ = scale;
}

double WindowView::refreshMs() const {
  SDL_DisplayMode mode;
  if (window_ && SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0)
    return 1000.0 / mode.refresh_rate;
  return 1000.0 / 60;
}

bool WindowView::drawableChanged() const {
  int dw = 0, dh = 0;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &dw, &dh);
  return dw != drawnW_ || dh != drawnH_;
}

void WindowView::present(const DisplayObject& top, Compositor& compositor, bool force,
                         const Damage& damage) {
  if (!renderer_) return;
  SDL_GetRendererOutputSize(renderer_, &drawnW_, &drawnH_);
  const Letterbox b = fitStage(stageW_, stageH_, drawnW_, drawnH_);
  const auto t0 = std::chrono::steady_clock::now();
  const int fw = static_cast<int>(std::lround(stageW_ * b.scale));
  const int fh = static_cast<int>(std::lround(stageH_ * b.scale));
  Compositor::Redraw plan;
  // The frame holds what is on show, the base a partial redraw paints over: only with a texture
  // of its size. One frame, not two: a full compose always has something new to show (damage
  // that small is redrawn in parts), so it is not compared with the last.
  if (!force && texture_ && textureW_ == fw && textureH_ == fh && frame_.width == fw &&
      frame_.height == fh)
    plan = compositor.plan(damage, fw, fh, b.scale);
  std::vector<SDL_Rect> upload;
  const bool adopted = adoptedScale_ == b.scale && frame_.width == fw && frame_.height == fh;
  adoptedScale_.reset();
  if (plan.full) {
    if (!adopted) compositor.draw(top, frame_, stageW_, stageH_, b.scale, true);
  } else {
    for (const PixelRect& r : plan.rects)
      if (compositor.drawRegion(top, frame_, b.scale, r))
        upload.push_back({r.x, r.y, r.width, r.height});
  }
  const auto t1 = std::chrono::steady_clock::now();
  stats_.drawMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
  const Image& shown = frame_;
  if (shown.width <= 0 || shown.height <= 0) return;
  // Many changes draw nothing new (a sound clip's frame, a hidden element); the upload and
  // present cost several times the drawing, so an unchanged frame is not shown again.
  if (!plan.full && upload.empty()) {
    ++stats_.unchanged;
    return;
  }
  if (!texture_ || textureW_ != shown.width || textureH_ != shown.height) {
    if (texture_) SDL_DestroyTexture(texture_);
    // Static: every upload comes from our own frame through SDL_UpdateTexture, and a streaming
    // texture would make SDL keep a whole copy of it for locking, which is never done.
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                 shown.width, shown.height);
    textureW_ = shown.width;
    textureH_ = shown.height;
    if (texture_) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (texture_) {
    // Only the rectangles that changed go up; a full compose sends the whole frame.
    if (plan.full) {
      SDL_UpdateTexture(texture_, nullptr, shown.pixels.data(), shown.width * 4);
      stats_.uploadedPixels += static_cast<long>(shown.width) * shown.height;
      ++stats_.full;
    } else {
      for (const SDL_Rect& r : upload) {
        const uint32_t* at = shown.pixels.data() + static_cast<size_t>(r.y) * shown.width + r.x;
        SDL_UpdateTexture(texture_, &r, at, shown.width * 4);
        stats_.uploadedPixels += static_cast<long>(r.w) * r.h;
      }
    }
    // One frame pixel per drawable pixel, centred: no resampling, so text stays sharp.
    shown_ = placeFrame(stageW_, stageH_, shown.width, shown.height, drawnW_, drawnH_);
    SDL_Rect dst{shown_.x, shown_.y, shown_.width, shown_.height};
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
  }
  SDL_RenderPresent(renderer_);
  const auto t2 = std::chrono::steady_clock::now();
  ++stats_.frames;
  stats_.presentMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
}

Point WindowView::stageFromWindow(double x, double y) const {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  return stageFromNormalized(ww > 0 ? x / ww : 0, wh > 0 ? y / wh : 0);
}

Point WindowView::stageFromNormalized(double nx, double ny) const {
  // Through the letterbox of the frame on show: the pointer means what the user sees.
  return {shown_.stageX(nx * drawnW_), shown_.stageY(ny * drawnH_)};
}

}  // namespace zl::sdl
