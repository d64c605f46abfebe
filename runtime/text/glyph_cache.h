#pragma once
// Rasterised glyphs by face, glyph, pixel size and quarter-pixel horizontal phase, so a redraw
// only blends coverage it already has.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "runtime/text/font_set.h"

namespace zl {

struct GlyphBitmap {
  int left = 0, top = 0;  // from the pen position in device pixels: x = pen + left, y = pen - top
  int width = 0, height = 0;
  std::vector<uint8_t> coverage;  // width * height, 0..255
};

class GlyphCache {
 public:
  static constexpr int kPhases = 4;
  // Past this the cache is dropped whole: a page's glyphs (a megabyte or two at the window's
  // sizes) come back in a frame.
  static constexpr size_t kMaxBytes = 12u << 20;
  explicit GlyphCache(FontSet& fonts) : fonts_(fonts) {}

  // Pixel sizes are per em; phase is the pen's fractional pixel in quarters (0..3).
  // nullptr for a face that is missing or a size too small to draw. Pointers stay valid until
  // trim().
  const GlyphBitmap* get(FontId font, uint32_t glyph, double sizeX, double sizeY, int phase);
  // Drops everything once past the budget; called between frames, never while drawing.
  void trim();
  size_t bytes() const { return bytes_; }
  size_t count() const { return map_.size(); }

 private:
  struct Key {
    uint32_t glyph;
    int32_t sizeX, sizeY;  // 26.6
    uint8_t font, phase;
    bool operator==(const Key& o) const {
      return glyph == o.glyph && sizeX == o.sizeX && sizeY == o.sizeY && font == o.font &&
             phase == o.phase;
    }
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      uint64_t h = k.glyph;
      h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(k.sizeX);
      h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(k.sizeY);
      h = h * 0x9E3779B97F4A7C15ull ^ (k.font << 8 | k.phase);
      return static_cast<size_t>(h ^ (h >> 29));
    }
  };

  FontSet& fonts_;
  std::unordered_map<Key, GlyphBitmap, KeyHash> map_;
  size_t bytes_ = 0;
  int32_t setX_[kFontCount] = {}, setY_[kFontCount] = {};
};

}  // namespace zl
