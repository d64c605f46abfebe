// The raster routines' every pixel held to what they drew before their fast paths: a table of
// generated cases (rounded rectangles filled and stroked at fractional edges, radii, widths,
// colours and alphas, partly off the frame; coverage masks; premultiplied pictures, flipped and
// faded), each drawn on a canvas of noise and hashed; shapes also through a corner cache. The
// hashes were made with the plain loops (every corner row summed across the whole shape, every
// picture pixel tested) that the fast paths replaced; a fast path off by one pixel or one level in
// any case changes its group's hash.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/render/raster.h"

namespace zl {
namespace {

struct Rng {
  uint64_t s = 0x9e3779b97f4a7c15u;
  uint32_t next() {
    s ^= s << 13, s ^= s >> 7, s ^= s << 17;
    return static_cast<uint32_t>(s >> 11);
  }
  int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
  // Whole, half and quarter pixels (where rounding ties), and arbitrary fractions.
  double coord(double lo, double hi) {
    const double v = lo + (hi - lo) * (next() % 100000) / 100000.0;
    switch (below(4)) {
      case 0:
        return std::round(v);
      case 1:
        return std::round(v * 2) / 2;
      case 2:
        return std::round(v * 4) / 4;
      default:
        return v;
    }
  }
  uint32_t colour() {
    static const uint32_t alphas[] = {0xff, 0xff, 0xff, 0x80, 0xcc, 0x60, 0xe6, 0x01, 0x00};
    return alphas[below(9)] << 24 | (next() & 0xffffff);
  }
  double alpha() {
    static const double alphas[] = {1, 1, 1, 0.5, 0.35, 0.22, 0.999, 0.001, 0};
    return alphas[below(9)];
  }
};

constexpr int kW = 160, kH = 120;

Image noise(uint32_t seed) {
  Image img;
  img.width = kW, img.height = kH;
  img.pixels.resize(static_cast<size_t>(kW) * kH);
  for (size_t i = 0; i < img.pixels.size(); ++i)
    img.pixels[i] = 0xff000000u | static_cast<uint32_t>((i + seed) * 2654435761u) >> 8;
  return img;
}

uint64_t fnv(const Image& img, uint64_t h) {
  for (uint32_t p : img.pixels)
    for (int b = 0; b < 4; ++b) h = (h ^ ((p >> (8 * b)) & 0xff)) * 0x100000001b3u;
  return h;
}

RoundRect shapeCase(Rng& g) {
  RoundRect r;
  // Small shapes, shapes wider than the frame, and slivers under a pixel.
  const double span = g.below(3) == 0 ? 240 : g.below(2) == 0 ? 60 : 3;
  r.x0 = g.coord(-40, kW + 10);
  r.y0 = g.coord(-40, kH + 10);
  r.x1 = r.x0 + g.coord(-span / 4, span);
  r.y1 = r.y0 + g.coord(-span / 4, span);
  static const double radii[] = {0, 0, 2, 4, 12, 16, 21.6, 45, 1000, 0.5};
  // One draw at a time: the order of a call's arguments is the compiler's own.
  const double radius = radii[g.below(10)];
  r.radius = radius * (g.below(3) == 0 ? 0.75 + g.below(8) * 0.25 : 1.0);
  return r;
}

using Draw = std::function<void(Rng&, Image&, CornerCache*)>;

// Each group's cases drawn on a canvas, hashed in turn. With a cache each is drawn twice more
// through it (kept, then found) and must come out the same as without.
uint64_t groupHash(int group, int cases, const Draw& draw, CornerCache* cache) {
  Rng g;
  g.s ^= static_cast<uint64_t>(group + 1) * 0xbf58476d1ce4e5b9u;
  uint64_t h = 0xcbf29ce484222325u;
  for (int c = 0; c < cases; ++c) {
    const Image before = noise(static_cast<uint32_t>(group * 1000 + c));
    Image img = before;
    const Rng at = g;
    draw(g, img, nullptr);
    for (int pass = 0; cache && pass < 2; ++pass) {
      Rng again = at;
      Image cached = before;
      draw(again, cached, cache);
      EXPECT_TRUE(cached.pixels == img.pixels)
          << "group " << group << " case " << c << " pass " << pass;
    }
    h = fnv(img, h);
  }
  return h;
}

struct Kind {
  const char* name;
  Draw draw;
  bool cached;  // drawn through a corner cache too
};

constexpr int kCases = 40;

std::vector<uint8_t> maskCase(Rng& g, int w, int h) {
  std::vector<uint8_t> m(static_cast<size_t>(w) * h);
  // Runs: empty, full and ramps, as glyphs' edges are.
  for (size_t i = 0; i < m.size();) {
    const size_t run = 1 + static_cast<size_t>(g.below(20));
    const int kind = g.below(4);
    for (size_t k = 0; k < run && i < m.size(); ++k, ++i)
      m[i] = kind == 0 ? 0 : kind == 1 ? 255 : static_cast<uint8_t>(g.next());
  }
  return m;
}

PremulImage pictureCase(Rng& g) {
  Image straight;
  straight.width = 1 + g.below(90);
  straight.height = 1 + g.below(70);
  straight.pixels.resize(static_cast<size_t>(straight.width) * straight.height);
  const bool opaque = g.below(3) == 0;
  for (size_t i = 0; i < straight.pixels.size();) {
    const size_t run = 1 + static_cast<size_t>(g.below(24));
    const int kind = opaque ? 0 : g.below(3);
    for (size_t k = 0; k < run && i < straight.pixels.size(); ++k, ++i) {
      const uint32_t a = kind == 0 ? 255 : kind == 1 ? 0 : g.next() & 0xff;
      straight.pixels[i] = a << 24 | (g.next() & 0xffffff);
    }
  }
  PremulImage img = premultiply(std::move(straight));
  if (g.below(3) == 0) {
    const int h = 1 + g.below(100), w = 1 + g.below(120);
    img = scaleBilinear(img, w, h);
  }
  return img;
}

const std::vector<Kind>& kinds() {
  static const std::vector<Kind> all = {
      {"fill",
       [](Rng& g, Image& img, CornerCache* cache) {
         const RoundRect r = shapeCase(g);
         const uint32_t c = g.colour();
         fillRoundRect(img, r, c, g.alpha(), cache);
       },
       true},
      {"stroke",
       [](Rng& g, Image& img, CornerCache* cache) {
         const RoundRect r = shapeCase(g);
         static const double widths[] = {1, 1.5, 2, 3, 0.5, 7, 2.16, 30};
         const double w = widths[g.below(8)];
         const uint32_t c = g.colour();
         strokeRoundRect(img, r, w, c, g.alpha(), cache);
       },
       true},
      {"coverage",
       [](Rng& g, Image& img, CornerCache*) {
         const int w = 1 + g.below(100), h = 1 + g.below(60);
         const std::vector<uint8_t> m = maskCase(g, w, h);
         const int x = g.below(kW + 40) - 30, y = g.below(kH + 40) - 30;
         const uint32_t c = g.colour();
         blendCoverage(img, x, y, w, h, m.data(), c, g.alpha());
       },
       false},
      {"picture",
       [](Rng& g, Image& img, CornerCache*) {
         const PremulImage p = pictureCase(g);
         const int x = g.below(kW + 40) - 30, y = g.below(kH + 40) - 30;
         const double a = g.alpha();
         const bool fx = g.below(4) == 0, fy = g.below(4) == 0;
         blendImage(img, x, y, p, a, fx, fy);
       },
       false},
  };
  return all;
}

// Made with the plain loops; see the file's head.
const std::vector<std::vector<uint64_t>> kExpected = {
    {0x25b0c631b12fc4e5u, 0x3398fac66b13f7acu, 0x11c71f72d596454fu, 0x076b04d6fad6e836u,
     0xbc8a0dbfc2af900du, 0xe51115f97edcf211u, 0xd583e02342db573au, 0x4e52b80b131b64b1u,
     0xeb8d3a96ed01f776u, 0x267b67cf09dee244u, 0xe1bb1a4400a07a24u, 0xfbbde942b7f0f90du,
     0x23c7a6625a093b04u, 0xf9ac6d9a6b0322c6u, 0x6d45c10eb10ba25fu},
    {0x83d8e45a947b10c3u, 0x340e4ce522262b07u, 0x89928a6262a153b1u, 0xf974bc5cd3f3e752u,
     0x00d60eb80b95489eu, 0xd1a398025fd22c23u, 0x7b336f92e4d9a5d0u, 0xea5925066f676c0au,
     0x433dfdb3300f9d73u, 0xbfc9b447ec9a2d78u, 0xa8d16c9203a27a9cu, 0xeb50968b115be4acu,
     0xc34a707b8d423f21u, 0xd0efdec1f90e8b40u, 0xcaabc1500708b021u},
    {0x883842042b0b6484u, 0x6f532d610930f968u, 0xa51c2bf6ebc5b1beu, 0xc285c3a4b512bbecu,
     0x0483b6e15d97ffacu, 0xb411794d6738e9edu, 0xc76ec512709d0515u, 0x75043785708f0c3cu},
    {0xee588e8d6fcdc809u, 0x2632b429e3028a7au, 0xa00d74ccb481046au, 0x8ffd7b571658ea2bu,
     0x9f57a61e0347e2ebu, 0x12312ccb4b2ecffcu, 0xbdee9023a6b4b46au, 0x1b6e9754d16106c9u},
};

TEST(RasterIdentity, EveryCaseDrawsThePixelsThePlainLoopsDrew) {
  const std::vector<Kind>& ks = kinds();
  ASSERT_EQ(kExpected.size(), ks.size());
  // One cache for every shape: most are kept, some pushed out by later ones.
  CornerCache cache;
  for (size_t k = 0; k < ks.size(); ++k)
    for (size_t group = 0; group < kExpected[k].size(); ++group)
      EXPECT_EQ(
          groupHash(static_cast<int>(group), kCases, ks[k].draw, ks[k].cached ? &cache : nullptr),
          kExpected[k][group])
          << ks[k].name << " group " << group << " (cases " << group * kCases << " to "
          << (group + 1) * kCases - 1 << ")";
  EXPECT_GT(cache.bytes(), 0u);
  EXPECT_LE(cache.bytes(), CornerCache::kMaxBytes);
}

// What a fill claims to replace outright is left uncleared under it (the compositor's clear of
// the frame): drawn over noise there, the fill must come out as it does over a cleared frame.
TEST(RasterIdentity, AFillSetsThePixelsItClaimsOutright) {
  Rng g;
  int claimed = 0;
  for (int c = 0; c < 2000; ++c) {
    const RoundRect r = shapeCase(g);
    const uint32_t colour = 0xff000000u | (g.next() & 0xffffff);
    const double alpha = g.below(8) == 0 ? 0.999 : 1.0;
    Image cleared = noise(static_cast<uint32_t>(c));
    fillFrame(cleared, 0xffffffff);
    Image kept = noise(static_cast<uint32_t>(c));
    const PixelBox box = fillReplaces(r, colour, alpha);
    claimed += !box.empty();
    fillFrameExcept(kept, 0xffffffff, {box});
    fillRoundRect(cleared, r, colour, alpha);
    fillRoundRect(kept, r, colour, alpha);
    ASSERT_TRUE(cleared.pixels == kept.pixels)
        << "case " << c << ": " << r.x0 << "," << r.y0 << " to " << r.x1 << "," << r.y1 << " r"
        << r.radius << " alpha " << alpha;
  }
  EXPECT_GT(claimed, 500);  // most cases claim some pixels, so the check above bites
}

TEST(RasterIdentity, TheFrameIsFilledOutsideTheKeptBoxesAlone) {
  const std::vector<std::vector<PixelBox>> cases = {
      {},
      {{0, 0, kW, kH}},
      {{10, 10, 50, 40}, {30, 20, 90, 60}},                               // overlapping
      {{-20, -5, 12, 200}, {150, 100, 400, 130}},                         // off the frame's edges
      {{40, 40, 40, 80}, {60, 70, 50, 90}},                               // empty
      {{0, 0, kW, 30}, {0, 30, 20, 60}, {20, 30, kW, 60}, {5, 5, 8, 8}},  // tiled, nested
  };
  for (size_t c = 0; c < cases.size(); ++c) {
    const Image before = noise(static_cast<uint32_t>(c));
    Image img = before;
    fillFrameExcept(img, 0xff123456, cases[c]);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        bool inside = false;
        for (const PixelBox& b : cases[c]) inside |= x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1;
        const size_t i = static_cast<size_t>(y) * kW + x;
        ASSERT_EQ(img.pixels[i], inside ? before.pixels[i] : 0xff123456u)
            << "case " << c << " at " << x << "," << y;
      }
  }
}

// Shapes that differ in one thing the cache keys on, drawn in turn through one cache: each must
// come out as drawn without it, not as the shape before it.
TEST(RasterIdentity, TheCornerCacheTellsNearShapesApart) {
  struct Case {
    RoundRect r;
    double stroke;  // 0: a fill
    int frameW;
  };
  const RoundRect base{20.25, 10.5, 130.75, 90.25, 16};
  auto with = [&](double RoundRect::*field, double v) {
    RoundRect r = base;
    r.*field = v;
    return r;
  };
  const std::vector<Case> cases = {
      {base, 0, kW},
      {with(&RoundRect::radius, 15.5), 0, kW},
      {with(&RoundRect::x0, 20.25 + 1.0 / 1024), 0, kW},
      {with(&RoundRect::y0, 10.75), 0, kW},
      {with(&RoundRect::x1, 130.5), 0, kW},
      {with(&RoundRect::y1, 90.5), 0, kW},
      {base, 0, 100},   // its right side off a narrower frame
      {base, 0.5, kW},  // the fill's very rows and columns
      {base, 2, kW},
      {base, 2.5, kW},  // the same rows and columns as the width before
      {base, 3, kW},
      {base, 3, 100},
  };
  CornerCache cache;
  for (int pass = 0; pass < 2; ++pass)
    for (size_t c = 0; c < cases.size(); ++c) {
      Image plain = noise(static_cast<uint32_t>(c));
      plain.width = cases[c].frameW;
      plain.pixels.resize(static_cast<size_t>(plain.width) * plain.height);
      Image cached = plain;
      const Case& k = cases[c];
      if (k.stroke > 0) {
        strokeRoundRect(plain, k.r, k.stroke, 0xff1f6e55, 0.8);
        strokeRoundRect(cached, k.r, k.stroke, 0xff1f6e55, 0.8, &cache);
      } else {
        fillRoundRect(plain, k.r, 0xff1f6e55, 0.8);
        fillRoundRect(cached, k.r, 0xff1f6e55, 0.8, &cache);
      }
      EXPECT_TRUE(plain.pixels == cached.pixels) << "pass " << pass << " case " << c;
    }
}

}  // namespace
}  // namespace zl
