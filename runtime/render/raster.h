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

// The coverage of rounded shapes' corner rows (and edge rows at fractional heights), kept per
// shape: the same shape at the same place on a frame of the same size (a page's controls on
// every page, a frame drawn twice) is blended from it without summing its coverage anew. Exact
// coordinates are its key, so what it holds is what summing would make, to the bit.
class CornerCache {
 public:
  struct Stretch {
    int x0, x1;  // from the shape's first column
    float coverage;
  };
  struct Key {
    RoundRect shape;  // normalised
    double stroke;    // its width; 0 for a fill
    int xa, xb, ya, yb;
    bool operator==(const Key& o) const;
  };
  struct Rows {
    std::vector<size_t> start;  // each row's first stretch, and one past the last row's
    std::vector<Stretch> stretches;
    size_t bytes() const {
      return start.size() * sizeof(size_t) + stretches.size() * sizeof(Stretch);
    }
  };
  static constexpr size_t kMaxBytes = 512 * 1024;
  static constexpr size_t kMaxShapes = 256;
  const Rows* find(const Key& key);
  void keep(const Key& key, Rows&& rows);
  size_t bytes() const { return bytes_; }

 private:
  struct Entry {
    Key key;
    Rows rows;
    uint64_t used;
  };
  std::vector<Entry> entries_;
  size_t bytes_ = 0;
  uint64_t clock_ = 0;
};

void fillFrame(Image& frame, uint32_t argb);
// Whole pixels [x0, x1) x [y0, y1).
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};
// The pixels that fillRoundRect with these arguments sets to the colour outright, whatever was
// under them: its full-coverage rows clear of the corners, edge pixels it covers only in part
// left out. Empty unless the fill is opaque at full alpha.
PixelBox fillReplaces(const RoundRect& r, uint32_t argb, double alpha);
// fillFrame except inside `kept` (any order, overlapping or not, partly off the frame).
void fillFrameExcept(Image& frame, uint32_t argb, const std::vector<PixelBox>& kept);
// alpha multiplies the colour's own alpha.
void fillRoundRect(Image& frame, const RoundRect& r, uint32_t argb, double alpha,
                   CornerCache* cache = nullptr);
// A band of `width` centred on the rectangle's edge.
void strokeRoundRect(Image& frame, const RoundRect& r, double width, uint32_t argb, double alpha,
                     CornerCache* cache = nullptr);
// Coverage bitmap with its top-left pixel at (x, y).
void blendCoverage(Image& frame, int x, int y, int w, int h, const uint8_t* coverage, uint32_t argb,
                   double alpha);
// Adds a w x h coverage bitmap, its top-left at (x, y), into a mask, saturating at 255.
void addCoverage(uint8_t* mask, int maskWidth, int maskHeight, int x, int y, int w, int h,
                 const uint8_t* coverage);
void blendImage(Image& frame, int x, int y, const PremulImage& img, double alpha, bool flipX,
                bool flipY);

}  // namespace zl
