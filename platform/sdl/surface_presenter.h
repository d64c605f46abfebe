#pragma once
// Presents through the window's own surface: the frame's changed rectangles are copied into it
// at the letterbox's offset and only they are put on screen (SDL_UpdateWindowSurfaceRects).

#include "platform/sdl/frame_presenter.h"

namespace zl::sdl {

class SurfacePresenter final : public FramePresenter {
 public:
  // nullptr, with the reason logged, if the window has no surface.
  static std::unique_ptr<SurfacePresenter> create(SDL_Window* window, DebugLog& log);

  SDL_Point drawableSize() const override;
  bool holds(const Letterbox& at) const override;
  long show(const Image& frame, const Letterbox& at,
            const std::vector<PixelRect>* changed) override;
  // The surface holds what is on show: each row is compared with it and only the bands of rows
  // that differ are copied and put (a page turn leaves the header and controls as they were).
  long showWhole(const Image& frame, const Letterbox& at) override;
  void showBlank() override;
  std::string name() const override { return name_; }
  bool vsync() const override { return false; }  // a framebuffer put is not synchronised

 private:
  SurfacePresenter(SDL_Window* window, std::string name)
      : window_(window), name_(std::move(name)) {}
  void fillAround(SDL_Surface* s, const Letterbox& at) const;
  // Puts the whole surface or these rectangles of it; -1 when SDL refused, said once.
  int put(SDL_Surface* s, bool whole, const std::vector<SDL_Rect>& rects, const Letterbox& at);

  SDL_Window* window_;
  std::string name_;
  // The surface and letterbox of the last frame shown; SDL replaces the surface on a resize,
  // with undefined contents.
  const SDL_Surface* shownOn_ = nullptr;
  int shownW_ = 0, shownH_ = 0;
  Letterbox shownAt_;
  bool failed_ = false;  // said once on standard error until a put succeeds again
};

}  // namespace zl::sdl
