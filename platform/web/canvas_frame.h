#pragma once
// The canvas's copy of the stage, kept as the window keeps its own: composed whole only when it
// must be, otherwise redrawn in the changed elements' rectangles alone. The page puts just the
// rectangles listed since its last put, each in bands of rows converted to the RGBA bytes a
// canvas ImageData takes as it goes: a band's buffer, not a second frame, beside the frame.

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

  const Letterbox& placement() const { return place_; }
  // Frame pixels changed since the page last put them; empty when nothing is to put.
  const std::vector<PixelRect>& toPut() const { return toPut_; }
  void put() { toPut_.clear(); }
  const Image& frame() const { return frame_; }

  // Rows of rectangle `rect` of toPut() in each band (the last may have fewer).
  int bandRows(size_t rect) const;
  // Band `band` of rectangle `rect` as RGBA bytes, its width by its rows, each pixel's bytes
  // R, G, B, A in memory; valid until the next call. Null past the rectangle's last band.
  const uint8_t* band(size_t rect, int band);

  // More separate rectangles than this are put as the one that bounds them.
  static constexpr size_t kMaxRects = 16;
  // A band's pixels at most: its buffer is 1 MiB.
  static constexpr int kBandPixels = 1 << 18;

 private:
  void addToPut(const PixelRect& r);

  Image frame_;
  std::vector<uint32_t> band_;  // each pixel's bytes R, G, B, A in memory
  Letterbox place_;
  std::vector<PixelRect> toPut_;
};

}  // namespace zl::web
