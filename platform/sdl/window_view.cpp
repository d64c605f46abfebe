#include "platform/sdl/window_view.h"

#include <algorithm>
#include <chrono>

namespace zl::sdl {

WindowView::~WindowView() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

bool WindowView::create(const std::string& title, double stageW, double stageH, DebugLog& log) {
  stageW_ = stageW;
  stageH_ = stageH;
  // The largest portrait window at no more than the stage's own size that fits the screen.
  int w = static_cast<int>(stageW), h = static_cast<int>(stageH);
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    const double s = std::min({1.0, usable.w * 0.95 / stageW, usable.h * 0.9 / stageH});
    w = std::max(1, static_cast<int>(stageW * s));
    h = std::max(1, static_cast<int>(stageH * s));
  }
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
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

void WindowView::present(const DisplayObject& top, Compositor& compositor, bool force) {
  if (!renderer_) return;
  SDL_GetRendererOutputSize(renderer_, &drawnW_, &drawnH_);
  const Letterbox b = fitStage(stageW_, stageH_, drawnW_, drawnH_);
  const auto t0 = std::chrono::steady_clock::now();
  compositor.draw(top, frame_, stageW_, stageH_, b.scale);
  const auto t1 = std::chrono::steady_clock::now();
  if (frame_.width <= 0 || frame_.height <= 0) return;
  // Many changes draw nothing new (a sound clip's frame, a hidden element); the upload and
  // present cost several times the drawing, so an identical frame is not shown again.
  if (!force && frame_.width == shownFrame_.width && frame_.height == shownFrame_.height &&
      frame_.pixels == shownFrame_.pixels) {
    ++stats_.unchanged;
    stats_.drawMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
    return;
  }
  if (!texture_ || textureW_ != frame_.width || textureH_ != frame_.height) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 frame_.width, frame_.height);
    textureW_ = frame_.width;
    textureH_ = frame_.height;
    if (texture_) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (texture_) {
    SDL_UpdateTexture(texture_, nullptr, frame_.pixels.data(), frame_.width * 4);
    // One frame pixel per drawable pixel, centred: no resampling, so text stays sharp.
    shown_ = placeFrame(stageW_, stageH_, frame_.width, frame_.height, drawnW_, drawnH_);
    SDL_Rect dst{shown_.x, shown_.y, shown_.width, shown_.height};
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
  }
  SDL_RenderPresent(renderer_);
  std::swap(frame_, shownFrame_);
  const auto t2 = std::chrono::steady_clock::now();
  ++stats_.frames;
  stats_.drawMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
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
