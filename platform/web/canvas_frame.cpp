#include "platform/web/canvas_frame.h"

#include <algorithm>
#include <bit>
#include <cmath>

#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

namespace zl::web {

namespace {

static_assert(std::endian::native == std::endian::little, "RGBA bytes are built as a word");

// 0xAARRGGBB to the word whose bytes in memory are R, G, B, A.
inline uint32_t toRgbaWord(uint32_t p) {
  return (p & 0xff00ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
}

}  // namespace

bool CanvasFrame::draw(Compositor& compositor, const DisplayObject& stage, double stageW,
                       double stageH, int canvasW, int canvasH, const Damage& damage, bool whole) {
  const int cw = canvasW > 0 ? canvasW : static_cast<int>(stageW);
  const int ch = canvasH > 0 ? canvasH : static_cast<int>(stageH);
  const Letterbox fit = fitStage(stageW, stageH, cw, ch);
  const int fw = static_cast<int>(std::lround(stageW * fit.scale));
  const int fh = static_cast<int>(std::lround(stageH * fit.scale));
  Compositor::Redraw plan;
  if (!whole && frame_.width == fw && frame_.height == fh)
    plan = compositor.plan(damage, fw, fh, fit.scale);
  std::vector<PixelRect> changed;
  if (plan.full) {
    compositor.draw(stage, frame_, stageW, stageH, fit.scale, true);
    // The frame as drawn, centred: one frame pixel per canvas pixel, so text stays sharp.
    place_ = placeFrame(stageW, stageH, frame_.width, frame_.height, cw, ch);
    toPut_.clear();
    changed.push_back({0, 0, frame_.width, frame_.height});
  } else {
    for (const PixelRect& r : plan.rects)
      if (compositor.drawRegion(stage, frame_, fit.scale, r)) changed.push_back(r);
  }
  for (const PixelRect& r : changed) addToPut(r);
  return !changed.empty();
}

int CanvasFrame::bandRows(size_t rect) const {
  if (rect >= toPut_.size() || toPut_[rect].width <= 0) return 0;
  return std::max(1, kBandPixels / toPut_[rect].width);
}

const uint8_t* CanvasFrame::band(size_t rect, int band) {
  const int rows = bandRows(rect);
  if (rows <= 0 || band < 0) return nullptr;
  const PixelRect& r = toPut_[rect];
  const int y0 = r.y + band * rows;
  const int y1 = std::min(r.y + r.height, y0 + rows);
  if (y0 >= y1) return nullptr;
  band_.resize(static_cast<size_t>(r.width) * rows);
  for (int y = y0; y < y1; ++y) {
    const uint32_t* src = frame_.pixels.data() + static_cast<size_t>(y) * frame_.width + r.x;
    uint32_t* dst = band_.data() + static_cast<size_t>(y - y0) * r.width;
    int x = 0;
#ifdef __wasm_simd128__
    // Four pixels a step: each one's bytes B, G, R, A reordered to R, G, B, A.
    for (; x + 4 <= r.width; x += 4) {
      const v128_t p = wasm_v128_load(src + x);
      wasm_v128_store(
          dst + x, wasm_i8x16_shuffle(p, p, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15));
    }
#endif
    for (; x < r.width; ++x) dst[x] = toRgbaWord(src[x]);
  }
  return reinterpret_cast<const uint8_t*>(band_.data());
}

void CanvasFrame::addToPut(const PixelRect& r) {
  const PixelRect c = r.clippedTo(frame_.width, frame_.height);
  if (c.empty()) return;
  // A rectangle that overlaps one still to put is merged into it: no pixel is put twice.
  PixelRect merged = c;
  for (bool again = true; again;) {
    again = false;
    for (auto it = toPut_.begin(); it != toPut_.end(); ++it)
      if (it->intersects(merged)) {
        merged = merged.united(*it);
        toPut_.erase(it);
        again = true;
        break;
      }
  }
  toPut_.push_back(merged);
  if (toPut_.size() > kMaxRects) {
    PixelRect all;
    for (const PixelRect& p : toPut_) all = all.united(p);
    toPut_.assign(1, all);
  }
}

}  // namespace zl::web
