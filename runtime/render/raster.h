#pragma once
// Pixel work on an opaque frame (0xFFRRGGBB): anti-aliased rectangle fills and strokes, glyph
// coverage and premultiplied images blended in. Every routine clips to the frame.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "runtime/services/services.h"

namespace zl {

// Far beyond any frame. Device coordinates are held within it before they become ints, since
// nested scales can carry a point past int's range.
constexpr double kFarPixels = 1 << 28;
// The nearest whole pixel, the same whether or not the frame is a region of a larger one: a
// point on a half pixel (common at fractional scales) is first snapped to a fine grid, so the
// last bits that an offset region's sums differ by cannot tip it to the other side.
inline int devicePixel(double v) {
  constexpr double kGrid = 1024;
  return static_cast<int>(
      std::lround(std::round(std::clamp(v, -kFarPixels, kFarPixels) * kGrid) / kGrid));
}

// Device-space rectangle with an optional corner radius, edges at fractional pixels.
struct RoundRect {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0, radius = 0;
};

// Premultiplied ARGB, the form images are kept in so that filtering does not bleed colour from
// transparent pixels.
struct PremulImage {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  bool opaque = false;  // every pixel's alpha is 255
  size_t bytes() const { return pixels.size() * sizeof(uint32_t); }
};

// In the same pixels: a decoded picture never has two copies at once.
PremulImage premultiply(Image&& straight);
// Box-halves while the image is more than twice the target, then filters bilinearly.
PremulImage scaleBilinear(const PremulImage& src, int width, int height);

void fillFrame(Image& frame, uint32_t argb);
// alpha multiplies the colour's own alpha.
void fillRoundRect(Image& frame, const RoundRect& r, uint32_t argb, double alpha);
// A band of `width` centred on the rectangle's edge.
void strokeRoundRect(Image& frame, const RoundRect& r, double width, uint32_t argb, double alpha);
// Coverage bitmap with its top-left pixel at (x, y).
void blendCoverage(Image& frame, int x, int y, int w, int h, const uint8_t* coverage, uint32_t argb,
                   double alpha);
// Adds a w x h coverage bitmap, its top-left at (x, y), into a mask, saturating at 255.
void addCoverage(uint8_t* mask, int maskWidth, int maskHeight, int x, int y, int w, int h,
                 const uint8_t* coverage);
void blendImage(Image& frame, int x, int y, const PremulImage& img, double alpha, bool flipX,
                bool flipY);

}  // namespace zl
