/*
 * Shows CPU-composed frames through one SDL texture of the frame's size. create() settles on a
 * renderer; each show() then brings the texture up to date, clears to black, draws it at the
 * letterbox and presents. The texture lives on between calls, which is what lets a later show()
 * upload the changed rectangles alone.
 */
#include "platform/sdl/renderer_presenter.h"

namespace zl::sdl {

std::unique_ptr<RendererPresenter> RendererPresenter::create(SDL_Window* window, DebugLog& log) {
  SDL_Renderer* r =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  // Each attempt demands less: accelerated with vsync, then vsync alone, then any renderer SDL can
  // start.
  if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!r) r = SDL_CreateRenderer(window, -1, 0);
  if (!r) {
    log.line(std::string("window: no renderer: ") + SDL_GetError());
    return nullptr;
  }
  return std::unique_ptr<RendererPresenter>(new RendererPresenter(r));
}

RendererPresenter::RendererPresenter(SDL_Renderer* renderer) : renderer_(renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    rendererName_ = info.name ? info.name : "";
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  }
}

RendererPresenter::~RendererPresenter() {
  // The texture goes first, since destroying a renderer also frees the textures that belong to it.
  if (texture_) SDL_DestroyTexture(texture_);
  SDL_DestroyRenderer(renderer_);
}

SDL_Point RendererPresenter::drawableSize() const {
  SDL_Point p{0, 0};
  SDL_GetRendererOutputSize(renderer_, &p.x, &p.y);
  return p;
}

bool RendererPresenter::holds(const Letterbox& at) const {
  // Every present draws the whole texture anew wherever the frame sits.
  return texture_ && textureW_ == at.width && textureH_ == at.height;
}

long RendererPresenter::show(const Image& frame, const Letterbox& at,
                             const std::vector<PixelRect>* changed) {
  // Asked before the texture is replaced below: afterwards holds() could accept a new texture that
  // has no pixels yet, and only the changed parts would be uploaded.
  const bool whole = !changed || !holds(at);
  if (!texture_ || textureW_ != frame.width || textureH_ != frame.height) {
    if (texture_) SDL_DestroyTexture(texture_);
    // Static: every upload comes from our own frame through SDL_UpdateTexture, and a streaming
    // texture would make SDL keep a whole copy of it for locking, which is never done.
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                 frame.width, frame.height);
    textureW_ = frame.width;
    textureH_ = frame.height;
    if (texture_) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
  }
  // SDL does not keep the back buffer's contents across a present, so the black border is drawn
  // anew each time.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  // Stays 0 when no texture could be made; the window is then presented black.
  long pixels = 0;
  if (texture_) {
    // Only the rectangles that changed go up; a whole frame otherwise.
    if (whole) {
      SDL_UpdateTexture(texture_, nullptr, frame.pixels.data(), frame.width * 4);
      pixels = static_cast<long>(frame.width) * frame.height;
    } else {
      for (const PixelRect& r : *changed) {
        const SDL_Rect rect{r.x, r.y, r.width, r.height};
        // First pixel of the rectangle within the full frame: at x 10, y 2 in a frame 100 wide it
        // is index 210. The pitch remains the frame's, 400 bytes there, so each row starts at the
        // right place.
        const uint32_t* from = frame.pixels.data() + static_cast<size_t>(r.y) * frame.width + r.x;
        SDL_UpdateTexture(texture_, &rect, from, frame.width * 4);
        pixels += r.area();
      }
    }
    const SDL_Rect dst{at.x, at.y, at.width, at.height};
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
  }
  // With vsync the present may block until the display is ready, and putMs_ records that wait. The
  // lambda returns 0 only because timedMs() stores and returns a result.
  timedMs(putMs_, [&] {
    SDL_RenderPresent(renderer_);
    return 0;
  });
  return pixels;
}

}  // namespace zl::sdl
