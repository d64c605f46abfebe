#pragma once
// The canvas's copy of the stage, kept as the window keeps its own: composed whole only when it
// must be, otherwise redrawn in the changed elements' rectangles alone, and beside it the RGBA
// bytes a canvas ImageData takes, converted only where pixels changed. The page puts just the
// rectangles listed since its last put.

#include <cstdint>
#include <vector>

#include "runtime/display/display_object.h"
#include "runtime/render/compositor.h"
#include "runtime/render/damage.h"
#include "runtime/render/letterbox.h"

namespace zl::web {

class CanvasFrame {
 public:
  // Draws the stage for a canvas of canvasW by canvasH pixels (0: the stage's own size) with
  // what changed since the last draw. `whole`: the canvas no longer holds the last frame, or the
  // compositor is new. False when no pixel changed.
  bool draw(Compositor& compositor, const DisplayObject& stage, double stageW, double stageH,
            int canvasW, int canvasH, const Damage& damage, bool whole);

  // RGBA bytes, frame width by height, the frame's top left corner at placement().x and y.
  const uint8_t* rgba() const { return reinterpret_cast<const uint8_t*>(rgba_.data()); }
  const Letterbox& placement() const { return place_; }
  // Frame pixels changed since the page last put them; empty when nothing is to put.
  const std::vector<PixelRect>& toPut() const { return toPut_; }
  void put() { toPut_.clear(); }
  const Image& frame() const { return frame_; }

  // More separate rectangles than this are put as the one that bounds them.
  static constexpr size_t kMaxRects = 16;

 private:
  void convert(const PixelRect& r);
  void addToPut(const PixelRect& r);

  Image frame_;
  std::vector<uint32_t> rgba_;  // each pixel's bytes R, G, B, A in memory
  Letterbox place_;
  std::vector<PixelRect> toPut_;
};

}  // namespace zl::web
