#pragma once
// How the window's frame, composed on the CPU, reaches the screen: copied into the window's own
// surface where the video driver has a framebuffer of its own (on X11 a shared-memory image, of
// which only the changed rectangles go to the server, and no GPU driver is loaded at all), or
// uploaded into the texture of an SDL renderer.

#include <SDL.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "runtime/render/damage.h"
#include "runtime/render/letterbox.h"
#include "runtime/services/services.h"

namespace zl::sdl {

class FramePresenter {
 public:
  virtual ~FramePresenter() = default;
  // The drawable in pixels: more than the window's points on a high-density screen.
  virtual SDL_Point drawableSize() const = 0;
  // Whether the screen still holds the last frame shown, at this place and size, so that the
  // changed rectangles alone can be sent; false once a resize replaced what held it.
  virtual bool holds(const Letterbox& at) const = 0;
  // Shows `frame` at `at`, black around it: the whole of it, or only `changed` (rectangles of
  // the frame) when the screen holds the rest. Returns the pixels sent to the screen.
  virtual long show(const Image& frame, const Letterbox& at,
                    const std::vector<PixelRect>* changed) = 0;
  // Shows a frame composed whole while the screen still holds the last one at `at`: where the
  // presenter can tell which of its rows differ from what is on show, only those are sent.
  virtual long showWhole(const Image& frame, const Letterbox& at) {
    return show(frame, at, nullptr);
  }
  // Puts what the window holds before its first frame (black), once it is mapped: on X11 the
  // server's first read of the window's shared image takes several milliseconds, paid here
  // while the first frame is still composed elsewhere rather than by the first frame's put.
  virtual void showBlank() {}
  virtual std::string name() const = 0;  // for the log: "renderer opengl", "surface x11"
  virtual bool vsync() const = 0;
  // How long the last show() waited on the window system to put its pixels on screen (the
  // surface's put, or the renderer's present), in ms: the rest of it was our copying.
  double putMs() const { return putMs_; }

 protected:
  double putMs_ = 0;
};

enum class PresentChoice { Automatic, Surface, Renderer };

// ZELVARO_PRESENT: "surface" or "renderer"; unset or empty is automatic, and so is any other
// value, with a warning.
PresentChoice presentChoiceFromEnvironment();

// Automatic takes the surface where the video driver has a framebuffer of its own, and the
// renderer elsewhere (SDL would emulate the surface through a renderer of its own there, with
// one more copy of the frame). Either falls back to the other if it cannot start; nullptr, with
// the reasons logged, when neither can.
// Times a call on the window system into `ms`.
template <class F>
auto timedMs(double& ms, F&& call) {
  const auto t0 = std::chrono::steady_clock::now();
  auto result = call();
  ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  return result;
}

std::unique_ptr<FramePresenter> makePresenter(SDL_Window* window, PresentChoice choice,
                                              DebugLog& log);

}  // namespace zl::sdl
