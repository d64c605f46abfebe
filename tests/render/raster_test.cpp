// The blend loops' arithmetic, pixel by pixel, against the rule they implement: a straight colour
// at coverage a over an opaque pixel is div255(c * a + d * (255 - a)) per channel.

#include "runtime/render/raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace zl {
namespace {

uint32_t rounded255(uint32_t v) { return (v + 127) / 255; }

uint32_t expectedOver(uint32_t d, uint32_t c, uint32_t a) {
  uint32_t out = 0xff000000u;
  for (int shift : {0, 8, 16}) {
    const uint32_t cs = (c >> shift) & 0xff, ds = (d >> shift) & 0xff;
    out |= rounded255(cs * a + ds * (255 - a)) << shift;
  }
  return out;
}

Image canvas(int w, int h) {
  Image img;
  img.width = w, img.height = h;
  img.pixels.resize(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < img.pixels.size(); ++i)
    img.pixels[i] = 0xff000000u | static_cast<uint32_t>(i * 2654435761u) >> 8;
  return img;
}

TEST(Raster, TextCoverageBlendsEveryPixelByTheRule) {
  // Rows of 13: one run of eight and a tail of five; every coverage value appears, and whole
  // rows of eight empty pixels that are passed over.
  const int w = 13, h = 40;
  std::vector<uint8_t> mask(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < mask.size(); ++i) mask[i] = static_cast<uint8_t>(i * 7);
  for (int x = 0; x < 8; ++x) mask[static_cast<size_t>(3 * w + x)] = 0;
  struct Case {
    uint32_t colour;
    double alpha;
    int x, y;  // where the mask lands; off the frame's edges it is clipped
  };
  const std::vector<Case> cases = {
      {0xff1b3a2f, 1, 0, 0},    {0xffd4a537, 0.5, 2, 3}, {0x80ffffff, 1, -3, -5},
      {0xff000000, 0.25, 9, 0}, {0xffff0000, 1, 0, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(&c - cases.data()));
    const Image before = canvas(20, 50);
    Image img = before;
    blendCoverage(img, c.x, c.y, w, h, mask.data(), c.colour, c.alpha);
    const uint32_t m256 = static_cast<uint32_t>(
        std::lround((c.colour >> 24) / 255.0 * std::clamp(c.alpha, 0.0, 1.0) * 256));
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        const size_t i = static_cast<size_t>(y) * img.width + x;
        const int mx = x - c.x, my = y - c.y;
        uint32_t a = 0;
        if (mx >= 0 && mx < w && my >= 0 && my < h)
          a = (mask[static_cast<size_t>(my) * w + mx] * m256) >> 8;
        ASSERT_EQ(img.pixels[i], a ? expectedOver(before.pixels[i], c.colour, a) : before.pixels[i])
            << x << "," << y;
      }
  }
}

TEST(Raster, AddedCoverageSaturatesAndClipsToTheMask) {
  std::vector<uint8_t> mask(6 * 4, 200);
  const std::vector<uint8_t> glyph = {10, 50, 60, 255, 0, 1};  // 3 x 2
  addCoverage(mask.data(), 6, 4, 4, 3, 3, 2, glyph.data());    // only its top-left 2 x 1 lands
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) {
      const uint8_t expected = y == 3 && x == 4 ? 210 : y == 3 && x == 5 ? 250 : 200;
      EXPECT_EQ(mask[static_cast<size_t>(y) * 6 + x], expected) << x << "," << y;
    }
  addCoverage(mask.data(), 6, 4, 0, 0, 3, 2, glyph.data());
  EXPECT_EQ(mask[2], 255);  // 200 + 60 saturates
  EXPECT_EQ(mask[6], 255);  // 200 + 255
  EXPECT_EQ(mask[7], 200);
}

}  // namespace
}  // namespace zl
