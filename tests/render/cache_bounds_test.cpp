// The picture, glyph and layout caches stay within their byte budgets however much is asked of
// them, keep no more of a picture than it is drawn at, and what they hand out is still right
// after older entries were let go.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "runtime/render/bitmap_cache.h"
#include "runtime/render/compositor.h"
#include "runtime/text/glyph_cache.h"
#include "runtime/text/text_engine_impl.h"
#include "runtime/text/text_layout.h"
#include "tests/render/test_fonts.h"

namespace zl {
namespace {

namespace fs = std::filesystem;

// A folder of 512 by 512 pictures (1 MiB each decoded), each a flat colour of its own.
struct Pictures {
  explicit Pictures(int count)
      : dir(fs::temp_directory_path() / ("zl-cache-" + std::to_string(getpid()))) {
    fs::create_directories(dir);
    for (int i = 0; i < count; ++i) {
      Image img;
      img.width = img.height = 512;
      img.pixels.assign(512 * 512, 0xff000000u | static_cast<uint32_t>(i * 9973));
      EXPECT_TRUE(writePng(img, (dir / name(i)).string()));
    }
  }
  ~Pictures() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  static std::string name(int i) { return std::string("p").append(std::to_string(i)) + ".png"; }
  fs::path dir;
};

TEST(CacheBounds, PicturesAndTheirScaledCopiesStayWithinTheirBudgets) {
  Pictures pics(24);
  BitmapCache cache(pics.dir.string());
  for (int i = 0; i < 24; ++i) {
    // Twice the sources' budget in pictures, and several times the scaled budget in copies.
    for (int size : {500, 480, 460, 440}) {
      auto img = cache.scaled(Pictures::name(i), size, size);
      ASSERT_TRUE(img);
      ASSERT_EQ(img->width, size);
      EXPECT_EQ(img->pixels[size / 2 * size + size / 2] & 0xffffff,
                static_cast<uint32_t>(i * 9973) & 0xffffff)
          << "picture " << i << " at " << size;
    }
    EXPECT_LE(cache.sourceBytes(), BitmapCache::kSourceBytes);
    EXPECT_LE(cache.drawnBytes(), BitmapCache::kDrawnBytes);
  }
  // The first picture was let go long ago: asked again it is decoded again, and still right.
  const int before = cache.decodes();
  auto again = cache.scaled(Pictures::name(0), 500, 500);
  ASSERT_TRUE(again);
  EXPECT_EQ(cache.decodes(), before + 1);
  EXPECT_EQ(again->pixels[250 * 500 + 250] & 0xffffff, 0u);
}

TEST(CacheBounds, APictureIsKeptAtTheSizeItIsDrawnAloneUntilItIsDrawnAtAnother) {
  Pictures pics(1);
  const std::string pic = Pictures::name(0);
  BitmapCache cache(pics.dir.string());
  ASSERT_EQ(cache.size(pic)->width, 512);
  EXPECT_EQ(cache.decodes(), 0) << "the size comes from the header alone";

  // Drawn at one size, again and again: decoded once, and only the drawn copy is kept.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(cache.scaled(pic, 300, 200));
  EXPECT_EQ(cache.decodes(), 1);
  EXPECT_EQ(cache.sourceBytes(), 0u);
  EXPECT_EQ(cache.drawnBytes(), 300u * 200 * 4);
  // Drawn at its own size the decoded picture is the drawn copy: held once.
  ASSERT_TRUE(cache.scaled(pic, 512, 512));
  EXPECT_EQ(cache.drawnBytes(), (300u * 200 + 512 * 512) * 4);
  EXPECT_EQ(cache.sourceBytes(), 0u);

  // A zoom: each new size would decode again, so from the second one the file stays decoded.
  const int before = cache.decodes();
  for (int size = 100; size < 140; size += 4) ASSERT_TRUE(cache.scaled(pic, size, size));
  EXPECT_EQ(cache.decodes(), before + 1);
  EXPECT_EQ(cache.sourceBytes(), 512u * 512 * 4);
}

TEST(CacheBounds, LayoutsPastTheBudgetAreLetGoOldestFirst) {
  TextEngine::Impl engine(testing::testFontDir());
  TextDef def;
  def.font = "latin";
  def.size = 20;
  def.width = 700;
  def.wrap = true;
  const std::string words(600, 'w');
  auto text = [&](int i) { return std::to_string(i) + " " + words; };
  // Distinct paragraphs, far fewer than the count bound, asking for several times the bytes.
  const int n = 400;
  size_t asked = 0;
  for (int i = 0; i < n; ++i) {
    const TextLayout& newest = engine.layout(def, text(i));
    ASSERT_FALSE(newest.lines.empty());
    for (const LayoutLine& line : newest.lines) asked += line.glyphs.size() * sizeof(PlacedGlyph);
    EXPECT_LE(engine.layoutBytes(), TextEngine::Impl::kMaxLayoutBytes) << "after " << i;
  }
  ASSERT_GT(asked, 2 * TextEngine::Impl::kMaxLayoutBytes);
  const unsigned long shaped = engine.shaped;
  engine.layout(def, text(n - 1));  // the newest is still there
  EXPECT_EQ(engine.shaped, shaped);
  EXPECT_FALSE(engine.layout(def, text(0)).lines.empty());  // the oldest was shaped again
  EXPECT_EQ(engine.shaped, shaped + 1);
}

TEST(CacheBounds, GlyphsPastTheBudgetAreDroppedBetweenFrames) {
  FontSet fonts(testing::testFontDir());
  GlyphCache cache(fonts);
  // Many sizes of many glyphs, as pages of every size would ask; trimmed as between frames.
  size_t peak = 0;
  for (double size = 40; size < 200; size += 4) {
    for (uint32_t glyph = 1; glyph < 400; ++glyph)
      cache.get(FontId::Nastaliq, glyph, size, size, 0);
    peak = std::max(peak, cache.bytes());
    cache.trim();
    EXPECT_LE(cache.bytes(), GlyphCache::kMaxBytes) << "after trimming at size " << size;
  }
  EXPECT_GT(peak, GlyphCache::kMaxBytes) << "the budget was reached, so the trim was tried";
  const GlyphBitmap* g = cache.get(FontId::Nastaliq, 5, 40, 40, 0);
  ASSERT_TRUE(g);
  EXPECT_GT(g->width, 0);
}

}  // namespace
}  // namespace zl
