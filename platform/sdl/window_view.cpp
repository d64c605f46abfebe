#include "platform/sdl/window_view.h"

#include <algorithm>
#include <chrono>

namespace zl::sdl {

WindowView::~WindowView() {
  presenter_.reset();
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
  presenter_ = makePresenter(window_, choice_ ? *choice_ : presentChoiceFromEnvironment(), log);
  return presenter_ != nullptr;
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
  if (presenter_) presenter_->showBlank();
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
  if (!presenter_) return false;
  const SDL_Point d = presenter_->drawableSize();
  return d.x != drawnW_ || d.y != drawnH_;
}

void WindowView::present(const DisplayObject& top, Compositor& compositor, bool force,
                         const Damage& damage) {
  if (!presenter_) return;
  const SDL_Point drawable = presenter_->drawableSize();
  drawnW_ = drawable.x;
  drawnH_ = drawable.y;
  const Letterbox b = fitStage(stageW_, stageH_, drawnW_, drawnH_);
  const auto t0 = std::chrono::steady_clock::now();
  const int fw = static_cast<int>(std::lround(stageW_ * b.scale));
  const int fh = static_cast<int>(std::lround(stageH_ * b.scale));
  // One frame pixel per drawable pixel, centred: no resampling, so text stays sharp.
  const Letterbox at = placeFrame(stageW_, stageH_, fw, fh, drawnW_, drawnH_);
  Compositor::Redraw plan;
  // The frame holds what is on show, the base a partial redraw paints over: only while the
  // screen holds it too. One frame, not two: a full compose always has something new to show
  // (damage that small is redrawn in parts); the presenter may still leave the rows it shares
  // with the screen (a page turn's header and controls) where they are.
  const bool screenHolds =
      !force && frame_.width == fw && frame_.height == fh && presenter_->holds(at);
  if (screenHolds) plan = compositor.plan(damage, fw, fh, b.scale);
  std::vector<PixelRect> changed;
  const bool adopted = adoptedScale_ == b.scale && frame_.width == fw && frame_.height == fh;
  adoptedScale_.reset();
  if (plan.full) {
    if (!adopted) compositor.draw(top, frame_, stageW_, stageH_, b.scale, true);
  } else {
    for (const PixelRect& r : plan.rects)
      if (compositor.drawRegion(top, frame_, b.scale, r)) changed.push_back(r);
  }
  const auto t1 = std::chrono::steady_clock::now();
  stats_.drawMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
  if (frame_.width <= 0 || frame_.height <= 0) return;
  // Many changes draw nothing new (a sound clip's frame, a hidden element); sending and
  // presenting cost several times the drawing, so an unchanged frame is not shown again.
  if (!plan.full && changed.empty()) {
    ++stats_.unchanged;
    return;
  }
  stats_.uploadedPixels += !plan.full    ? presenter_->show(frame_, at, &changed)
                           : screenHolds ? presenter_->showWhole(frame_, at)
                                         : presenter_->show(frame_, at, nullptr);
  if (plan.full) ++stats_.full;
  shown_ = at;
  const auto t2 = std::chrono::steady_clock::now();
  ++stats_.frames;
  const double sendMs = std::chrono::duration<double, std::milli>(t2 - t1).count();
  stats_.presentMs += sendMs;
  stats_.lastDrawMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
  stats_.lastPutMs = presenter_->putMs();
  stats_.lastCopyMs = std::max(0.0, sendMs - stats_.lastPutMs);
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
