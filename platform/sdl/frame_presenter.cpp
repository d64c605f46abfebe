#include "platform/sdl/frame_presenter.h"

#include <cstdlib>
#include <cstring>

#include "platform/sdl/renderer_presenter.h"
#include "platform/sdl/surface_presenter.h"
#include "runtime/services/warning.h"

namespace zl::sdl {

namespace {

// SDL's video drivers that put a window surface on screen themselves (X11's shared-memory
// image, Windows' GDI, the offscreen ones); the others (Wayland, Android, macOS, KMS) emulate
// it through a renderer.
bool driverHasFramebuffer() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) return false;
  for (const char* d : {"x11", "windows", "dummy", "offscreen"})
    if (std::strcmp(driver, d) == 0) return true;
  return false;
}

}  // namespace

PresentChoice presentChoiceFromEnvironment() {
  const char* v = std::getenv("ZELVARO_PRESENT");
  if (!v || !*v) return PresentChoice::Automatic;
  if (std::strcmp(v, "surface") == 0) return PresentChoice::Surface;
  if (std::strcmp(v, "renderer") == 0) return PresentChoice::Renderer;
  warn(std::string("ZELVARO_PRESENT=") + v +
       " is neither \"surface\" nor \"renderer\": the window chooses for itself");
  return PresentChoice::Automatic;
}

std::unique_ptr<FramePresenter> makePresenter(SDL_Window* window, PresentChoice choice,
                                              DebugLog& log) {
  const bool surfaceFirst = choice == PresentChoice::Surface ||
                            (choice == PresentChoice::Automatic && driverHasFramebuffer());
  std::unique_ptr<FramePresenter> p;
  if (surfaceFirst) p = SurfacePresenter::create(window, log);
  if (!p) p = RendererPresenter::create(window, log);
  // Only a window that has no renderer attached can still have a surface.
  if (!p && !surfaceFirst) p = SurfacePresenter::create(window, log);
  return p;
}

}  // namespace zl::sdl
