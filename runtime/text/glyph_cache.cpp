/*
 * Renders a glyph through FreeType the first time its key is asked for and hands out the stored
 * coverage after that. Sizes are rounded into the key before rendering, so requests that round
 * alike share one bitmap. trim() empties the map, and with it go the bitmaps get() pointed to.
 */
#include "runtime/text/glyph_cache.h"

#include <cmath>
#include <cstring>

namespace zl {

const GlyphBitmap* GlyphCache::get(FontId font, uint32_t glyph, double sizeX, double sizeY,
                                   int phase) {
  // The negated test refuses a NaN size too.
  if (!(sizeX >= 0.5 && sizeY >= 0.5) || sizeX > 4096 || sizeY > 4096) return nullptr;
  // Sizes become 26.6 fixed point: 12.3 pixels gives lround(787.2) = 787.
  Key key{glyph, static_cast<int32_t>(std::lround(sizeX * 64)),
          static_cast<int32_t>(std::lround(sizeY * 64)), static_cast<uint8_t>(font),
          static_cast<uint8_t>(phase & (kPhases - 1))};
  auto it = map_.find(key);
  if (it != map_.end()) return &it->second;

  const Face* face = fonts_.face(font);
  if (!face) return nullptr;
  FT_Face ft = face->ft;
  int fi = static_cast<int>(font);
  if (setX_[fi] != key.sizeX || setY_[fi] != key.sizeY) {
    if (FT_Set_Char_Size(ft, key.sizeX, key.sizeY, 72, 72) != 0) return nullptr;
    setX_[fi] = key.sizeX, setY_[fi] = key.sizeY;
  }
  // Phase 3 moves the outline right by 3 * 16 = 48 units of 1/64, or 0.75 pixel.
  FT_Vector delta{static_cast<FT_Pos>(key.phase) * (64 / kPhases), 0};
  FT_Set_Transform(ft, nullptr, &delta);
  GlyphBitmap out;
  // Unhinted, like the shaping, so outlines sit exactly where the advances put them.
  if (FT_Load_Glyph(ft, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
      FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_NORMAL) == 0) {
    const FT_Bitmap& bm = ft->glyph->bitmap;
    if (bm.pixel_mode == FT_PIXEL_MODE_GRAY && bm.width > 0 && bm.rows > 0) {
      out.left = ft->glyph->bitmap_left;
      out.top = ft->glyph->bitmap_top;
      out.width = static_cast<int>(bm.width);
      out.height = static_cast<int>(bm.rows);
      out.coverage.resize(static_cast<size_t>(out.width) * out.height);
      for (int y = 0; y < out.height; ++y) {
        const unsigned char* row = bm.buffer + static_cast<long>(y) * bm.pitch;
        std::memcpy(out.coverage.data() + static_cast<size_t>(y) * out.width, row, out.width);
      }
    }
  }
  // A glyph without ink, or one that failed to load, is stored with empty coverage, so it is not
  // tried again before a trim.
  bytes_ += out.coverage.size() + sizeof(GlyphBitmap);
  return &map_.emplace(key, std::move(out)).first->second;
}

void GlyphCache::trim() {
  if (bytes_ <= kMaxBytes) return;
  map_.clear();
  bytes_ = 0;
}

}  // namespace zl
