#pragma once
// Presents through an SDL renderer: the frame's changed rectangles are uploaded into a texture
// of its size, which is drawn centred on black and presented (with vsync where the renderer
// has it).

#include "platform/sdl/frame_presenter.h"

namespace zl::sdl {

class RendererPresenter final : public FramePresenter {
 public:
  // nullptr, with the reason logged, if no renderer starts on the window.
  static std::unique_ptr<RendererPresenter> create(SDL_Window* window, DebugLog& log);
  ~RendererPresenter() override;
  RendererPresenter(const RendererPresenter&) = delete;
  RendererPresenter& operator=(const RendererPresenter&) = delete;

  SDL_Point drawableSize() const override;
  bool holds(const Letterbox& at) const override;
  long show(const Image& frame, const Letterbox& at,
            const std::vector<PixelRect>* changed) override;
  std::string name() const override { return "renderer " + rendererName_; }
  bool vsync() const override { return vsync_; }

 private:
  explicit RendererPresenter(SDL_Renderer* renderer);

  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  int textureW_ = 0, textureH_ = 0;
  std::string rendererName_;
  bool vsync_ = false;
};

}  // namespace zl::sdl
