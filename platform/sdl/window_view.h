#pragma once
// The window and what it shows: the runtime's frame, drawn by the compositor at the drawable's
// own resolution (sharp on high-density screens), letterboxed in a resizable window.

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/sdl/frame_presenter.h"
#include "runtime/display/display_object.h"
#include "runtime/render/compositor.h"
#include "runtime/render/letterbox.h"
#include "runtime/services/services.h"

namespace zl::sdl {

class WindowView {
 public:
  // How frames reach the screen: by default as ZELVARO_PRESENT says, or chosen by the driver.
  explicit WindowView(std::optional<PresentChoice> choice = std::nullopt) : choice_(choice) {}
  ~WindowView();
  WindowView(const WindowView&) = delete;
  WindowView& operator=(const WindowView&) = delete;

  // Opens a portrait window that fits the screen, with what presents its frames (its surface or
  // a renderer); false with the reason logged. Hidden, it is mapped only by show(), once the
  // stage's own size is known.
  bool create(const std::string& title, double stageW, double stageH, DebugLog& log,
              bool hidden = false);
  // Shows a hidden window, first refitted to `stageW` by `stageH` if create() was told another,
  // and puts it black until its first frame (FramePresenter::showBlank).
  void show(double stageW, double stageH);
  // The scale a window that create() makes for this stage will draw it at, known before the
  // window is (on a display of as many pixels as points).
  static double expectedScale(double stageW, double stageH);
  // A first frame composed elsewhere at `scale`, with tracking, while the window started: the
  // next whole present shows it rather than composing again, if the drawable needs that scale.
  void adoptFrame(Image frame, double scale);
  SDL_Window* window() const { return window_; }
  double refreshMs() const;  // the display's frame period
  // "surface x11" or "renderer opengl", and whether presenting waits for the display's vsync.
  std::string presenterName() const { return presenter_ ? presenter_->name() : ""; }
  bool vsync() const { return presenter_ && presenter_->vsync(); }

  // Draws the stage `top` at the drawable's resolution and presents it if it differs from what
  // is on show, or if forced (the window was exposed or resized). Where the damage allows, only
  // its rectangles are composed and sent to the screen.
  void present(const DisplayObject& top, Compositor& compositor, bool force, const Damage& damage);
  struct Stats {
    long frames = 0;                   // presented
    long full = 0;                     // of those, composed and uploaded whole
    long unchanged = 0;                // drawn, found identical, not presented
    long uploadedPixels = 0;           // sent to the screen (the surface or the texture)
    double drawMs = 0, presentMs = 0;  // totals: compositing, and sending with present
    // The last frame presented: composing it, copying it to the screen's side, putting it.
    double lastDrawMs = 0, lastCopyMs = 0, lastPutMs = 0;
  };
  const Stats& stats() const { return stats_; }

  // Whether the drawable changed size since the last present.
  bool drawableChanged() const;

  // Window points (mouse) and normalized window positions (touch) in stage units.
  Point stageFromWindow(double x, double y) const;
  Point stageFromNormalized(double nx, double ny) const;

 private:
  std::optional<PresentChoice> choice_;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<FramePresenter> presenter_;  // goes before the window it draws into
  int drawnW_ = 0, drawnH_ = 0;                // drawable size at the last present
  double stageW_ = 750, stageH_ = 1334;
  Letterbox shown_;
  Stats stats_;
  Image frame_;  // what is on show
  std::optional<double> adoptedScale_;
};

}  // namespace zl::sdl
