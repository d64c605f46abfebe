#include "runtime/render/raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

// The blend loops are built twice where the toolchain can pick between builds at load time (an
// ifunc: GCC or clang on Linux, x86-64), for AVX2's 16 channels at once and for the baseline's 8;
// integer arithmetic alone, so either draws the same pixels. Elsewhere (the web's wasm SIMD) one
// build.
#if defined(__x86_64__) && defined(__linux__) && defined(__has_attribute)
#if __has_attribute(target_clones)
#define ZL_BLEND_CLONES __attribute__((target_clones("avx2", "default")))
#endif
#endif
#ifndef ZL_BLEND_CLONES
#define ZL_BLEND_CLONES
#endif

namespace zl {
namespace {

inline uint32_t div255(uint32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

// Straight colour c over opaque d at coverage a (0..255). Red and blue share one multiply in
// 16-bit lanes (each sum stays below 65536), the same div255 applied to both lanes at once.
inline uint32_t over(uint32_t d, uint32_t c, uint32_t a) {
  uint32_t na = 255 - a;
  uint32_t rb = (c & 0xff00ffu) * a + (d & 0xff00ffu) * na + 0x800080u;
  rb = ((rb + ((rb >> 8) & 0xff00ffu)) >> 8) & 0xff00ffu;
  uint32_t g = div255(((c >> 8) & 0xff) * a + ((d >> 8) & 0xff) * na);
  return 0xff000000u | rb | g << 8;
}

// over() for eight pixels at their own coverages (c * m256 / 256), channel by channel in 16 bits
// (every sum stays below 65536), so the compiler blends them eight at a time.
inline void over8(uint32_t* px, uint32_t argb, const uint8_t* c, uint32_t m256) {
  uint16_t a[8], na[8], ch[3][8];
  for (int k = 0; k < 8; ++k) {
    a[k] = static_cast<uint16_t>((c[k] * m256) >> 8);
    na[k] = static_cast<uint16_t>(255 - a[k]);
  }
  for (int s = 0; s < 3; ++s) {
    const uint16_t cs = static_cast<uint16_t>((argb >> (8 * s)) & 0xff);
    for (int k = 0; k < 8; ++k) {
      uint16_t x = static_cast<uint16_t>(cs * a[k] + ((px[k] >> (8 * s)) & 0xff) * na[k] + 128);
      ch[s][k] = static_cast<uint16_t>((x + (x >> 8)) >> 8);
    }
  }
  for (int k = 0; k < 8; ++k)
    px[k] = 0xff000000u | uint32_t{ch[2][k]} << 16 | uint32_t{ch[1][k]} << 8 | ch[0][k];
}

// Premultiplied p over opaque d, both already scaled by the object's alpha.
inline uint32_t overPremul(uint32_t d, uint32_t p) {
  uint32_t na = 255 - (p >> 24);
  uint32_t r = ((p >> 16) & 0xff) + div255(((d >> 16) & 0xff) * na);
  uint32_t g = ((p >> 8) & 0xff) + div255(((d >> 8) & 0xff) * na);
  uint32_t b = (p & 0xff) + div255((d & 0xff) * na);
  return 0xff000000u | std::min(r, 255u) << 16 | std::min(g, 255u) << 8 | std::min(b, 255u);
}

inline uint32_t scalePremul(uint32_t p, uint32_t m256) {
  uint32_t a = ((p >> 24) * m256) >> 8, r = (((p >> 16) & 0xff) * m256) >> 8;
  uint32_t g = (((p >> 8) & 0xff) * m256) >> 8, b = ((p & 0xff) * m256) >> 8;
  return a << 24 | r << 16 | g << 8 | b;
}

// The colour's own alpha times the object's, as a coverage multiplier 0..256.
inline uint32_t alphaMul(uint32_t argb, double alpha) {
  double m = (argb >> 24) / 255.0 * std::clamp(alpha, 0.0, 1.0);
  return static_cast<uint32_t>(std::lround(m * 256));
}

// The rounded rectangle's horizontal extent at height y.
bool spanAt(const RoundRect& r, double y, double& left, double& right) {
  if (y < r.y0 || y > r.y1) return false;
  double inset = 0;
  if (r.radius > 0) {
    double dy = 0;
    if (y < r.y0 + r.radius)
      dy = r.y0 + r.radius - y;
    else if (y > r.y1 - r.radius)
      dy = y - (r.y1 - r.radius);
    if (dy > 0) inset = r.radius - std::sqrt(std::max(0.0, r.radius * r.radius - dy * dy));
  }
  left = r.x0 + inset;
  right = r.x1 - inset;
  return left < right;
}

RoundRect normalised(RoundRect r) {
  if (r.x1 < r.x0) std::swap(r.x0, r.x1);
  if (r.y1 < r.y0) std::swap(r.y0, r.y1);
  // Edges far off the frame are held nearer: the rows and spans become ints.
  for (double* v : {&r.x0, &r.y0, &r.x1, &r.y1}) *v = std::clamp(*v, -kFarPixels, kFarPixels);
  r.radius = std::clamp(r.radius, 0.0, std::min(r.x1 - r.x0, r.y1 - r.y0) / 2);
  return r;
}

constexpr int kSub = 4;  // sub-scanlines per pixel row

enum class RowShape { None, Straight, Other };

// How r covers pixel row py: not at all, fully in height with one span clear of the corners
// (left, right set), or anything else (edges and corners, which need sub-scanlines).
RowShape rowShape(const RoundRect& r, int py, double& left, double& right) {
  if (py + 1 <= r.y0 || py >= r.y1) return RowShape::None;
  if (py >= r.y0 + r.radius && py + 1 <= r.y1 - r.radius && spanAt(r, py + 0.5, left, right))
    return RowShape::Straight;
  return RowShape::Other;
}

// A row's coverage kept as differences: diff[i] - diff[i-1] is what pixel xa + i gains, so a
// span costs two writes however long it is. The pixels written are listed, so that a row of a
// wide shape's corner is cleared and read at its few dozen changes rather than across its width;
// each difference is still summed in the order its changes were made, and the row's coverage in
// pixel order, so every pixel's coverage is the same float as a whole row's sum makes it.
struct CoverageRow {
  explicit CoverageRow(int w) : w(w), diff(static_cast<size_t>(w) + 1), seen(diff.size()) {}
  // Four sub-scanlines of two shapes (a stroke's outer and inner edge), three runs each.
  static constexpr int kMax = 2 * kSub * 3 * 2;
  int w;
  std::vector<float> diff;
  std::vector<uint8_t> seen;
  int at[kMax];
  int n = 0;
  void add(int x, float v) {
    diff[static_cast<size_t>(x)] += v;
    if (!seen[static_cast<size_t>(x)]) seen[static_cast<size_t>(x)] = 1, at[n++] = x;
  }
};

// Adds value to pixels [p0, p1) of the row, pixel xa first, clipped to its w pixels.
inline void addRun(CoverageRow& row, int xa, int p0, int p1, float value) {
  p0 = std::max(p0, xa) - xa;
  p1 = std::min(p1, xa + row.w) - xa;
  if (p0 >= p1) return;
  row.add(p0, value);
  if (p1 < row.w) row.add(p1, -value);  // past the row's end nothing reads it
}

// Adds sign * coverage of one row of r into the row's changes, pixel xa first.
void accumulateRow(const RoundRect& r, int py, int xa, float sign, CoverageRow& row) {
  const float weight = sign / kSub;
  for (int s = 0; s < kSub; ++s) {
    double l = 0, rt = 0;
    if (!spanAt(r, py + (s + 0.5) / kSub, l, rt)) continue;
    int p0 = static_cast<int>(std::floor(l)), p1 = static_cast<int>(std::ceil(rt));
    if (p1 - p0 <= 1) {
      addRun(row, xa, p0, p0 + 1, weight * static_cast<float>(rt - l));
      continue;
    }
    addRun(row, xa, p0, p0 + 1, weight * static_cast<float>(p0 + 1 - l));
    addRun(row, xa, p1 - 1, p1, weight * static_cast<float>(rt - (p1 - 1)));
    addRun(row, xa, p0 + 1, p1 - 1, weight);
  }
}

// over() of one colour at one coverage for eight pixels, in 16-bit channels (every sum stays
// below 65536) so the compiler blends them eight at a time: c * a + 128 is the same for each.
inline void overSolid8(uint32_t* px, const uint16_t ca[3], uint16_t na) {
  uint16_t ch[3][8];
  for (int s = 0; s < 3; ++s)
    for (int k = 0; k < 8; ++k) {
      uint16_t x = static_cast<uint16_t>(ca[s] + ((px[k] >> (8 * s)) & 0xff) * na);
      ch[s][k] = static_cast<uint16_t>((x + (x >> 8)) >> 8);
    }
  for (int k = 0; k < 8; ++k)
    px[k] = 0xff000000u | uint32_t{ch[2][k]} << 16 | uint32_t{ch[1][k]} << 8 | ch[0][k];
}

// The colour at one coverage over pixels [p0, p1).
ZL_BLEND_CLONES void blendSolid(uint32_t* row, int p0, int p1, uint32_t argb, uint32_t a) {
  if (a >= 255) {
    std::fill(row + p0, row + p1, 0xff000000u | (argb & 0xffffff));
    return;
  }
  const uint16_t na = static_cast<uint16_t>(255 - a);
  uint16_t ca[3];
  for (int s = 0; s < 3; ++s) ca[s] = static_cast<uint16_t>(((argb >> (8 * s)) & 0xff) * a + 128);
  int px = p0;
  for (; px + 8 <= p1; px += 8) overSolid8(row + px, ca, na);
  for (; px < p1; ++px) row[px] = over(row[px], argb, a);
}

constexpr float kCoverageGrid = 4096;

// The row's coverage as stretches of one coverage each, snapped to its grid, in pixel order
// (appended to `out`); the row is left clear for the next.
void coverRow(CoverageRow& cov, std::vector<CornerCache::Stretch>& out) {
  // The changed pixels in order: a few dozen at most, most often under ten.
  int* at = cov.at;
  for (int i = 1; i < cov.n; ++i) {
    const int x = at[i];
    int j = i;
    for (; j > 0 && at[j - 1] > x; --j) at[j] = at[j - 1];
    at[j] = x;
  }
  float sum = 0;
  for (int i = 0; i < cov.n; ++i) {
    const size_t x = static_cast<size_t>(at[i]);
    sum += cov.diff[x];
    cov.diff[x] = 0;
    cov.seen[x] = 0;
    // Coverage changes only where a span begins or ends: up to the next change, one stretch at
    // one coverage.
    const int end = i + 1 < cov.n ? at[i + 1] : cov.w;
    if (sum > 1e-4f) {
      // Snapped first: spans that start left of a region's edge leave float residues that a
      // full frame's sum does not, and at an exact half coverage they would tip the rounding.
      out.push_back({at[i], end, std::round(std::min(1.0f, sum) * kCoverageGrid) / kCoverageGrid});
    }
  }
  cov.n = 0;
}

void blendStretches(uint32_t* row, int xa, const CornerCache::Stretch* s, size_t n, uint32_t argb,
                    uint32_t m256) {
  const float scale = static_cast<float>(m256) * 255.0f / 256.0f;
  for (size_t i = 0; i < n; ++i) {
    // positive, so adding a half rounds to nearest
    // NOLINTNEXTLINE(bugprone-incorrect-roundings)
    uint32_t a = static_cast<uint32_t>(s[i].coverage * scale + 0.5f);
    if (a) blendSolid(row + xa, s[i].x0, s[i].x1, argb, a);
  }
}

// A shape's corner rows: from the cache when it drew the very same shape on a frame of this
// size before, or summed and (with a cache) kept.
class CornerRows {
 public:
  CornerRows(CornerCache* cache, const CornerCache::Key& key, int xa, int xb, int ya, int yb)
      : cache_(cache), key_(key), xa_(xa), ya_(ya) {
    found_ = cache ? cache->find(key) : nullptr;
    if (found_) return;
    cov_.emplace(xb - xa);
    if (cache) made_.start.assign(static_cast<size_t>(yb - ya) + 1, 0);
  }
  ~CornerRows() {
    if (cache_ && !found_) cache_->keep(key_, std::move(made_));
  }
  CornerRows(const CornerRows&) = delete;
  CornerRows& operator=(const CornerRows&) = delete;
  bool cached() const { return found_ != nullptr; }
  CoverageRow& coverage() { return *cov_; }
  // Row py, its coverage accumulated (unless cached), blended.
  void blend(uint32_t* row, int py, uint32_t argb, uint32_t m256) {
    const size_t i = static_cast<size_t>(py - ya_);
    if (found_) {
      const size_t b = found_->start[i], e = found_->start[i + 1];
      blendStretches(row, xa_, found_->stretches.data() + b, e - b, argb, m256);
      return;
    }
    std::vector<CornerCache::Stretch>& out = cache_ ? made_.stretches : scratch_;
    const size_t b = cache_ ? out.size() : 0;
    if (!cache_) out.clear();
    coverRow(*cov_, out);
    blendStretches(row, xa_, out.data() + b, out.size() - b, argb, m256);
    if (cache_) made_.start[i] = b, made_.start[i + 1] = out.size();  // rows not read stay 0
  }

 private:
  CornerCache* cache_;
  CornerCache::Key key_;
  int xa_, ya_;
  const CornerCache::Rows* found_ = nullptr;
  std::optional<CoverageRow> cov_;
  CornerCache::Rows made_;
  std::vector<CornerCache::Stretch> scratch_;
};

// std::lround for v >= 0 without the library call: v less its whole part is exact.
inline uint32_t roundHalfUp(double v) {
  const auto whole = static_cast<uint32_t>(v);
  return whole + (v - whole >= 0.5 ? 1u : 0u);
}

// One straight span at full vertical coverage: fringe pixels, then a solid run.
void blendSpan(uint32_t* row, int fw, double l, double r, uint32_t argb, uint32_t m256) {
  int p0 = static_cast<int>(std::floor(l)), p1 = static_cast<int>(std::ceil(r));
  auto pixel = [&](int px, double c) {
    if (px < 0 || px >= fw || c <= 0) return;
    uint32_t a = roundHalfUp(std::min(1.0, c) * m256 * 255.0 / 256.0);
    if (a) row[px] = over(row[px], argb, a);
  };
  if (p1 - p0 <= 1) {
    pixel(p0, r - l);
    return;
  }
  pixel(p0, p0 + 1 - l);
  pixel(p1 - 1, r - (p1 - 1));
  int a0 = std::max(0, p0 + 1), a1 = std::min(fw, p1 - 1);
  if (a0 >= a1) return;
  uint32_t a = (m256 * 255 + 128) >> 8;
  if (a) blendSolid(row, a0, a1, argb, a);
}

}  // namespace

PremulImage premultiply(Image&& straight) {
  PremulImage out;
  out.width = straight.width;
  out.height = straight.height;
  out.pixels = std::move(straight.pixels);
  bool opaque = true;
  for (uint32_t& p : out.pixels) {
    const uint32_t a = p >> 24;
    if (a == 255) continue;
    opaque = false;
    uint32_t r = div255(((p >> 16) & 0xff) * a), g = div255(((p >> 8) & 0xff) * a);
    uint32_t b = div255((p & 0xff) * a);
    p = a << 24 | r << 16 | g << 8 | b;
  }
  out.opaque = opaque;
  return out;
}

namespace {

PremulImage halve(const PremulImage& src, bool halveX, bool halveY) {
  PremulImage out;
  out.width = halveX ? std::max(1, src.width / 2) : src.width;
  out.height = halveY ? std::max(1, src.height / 2) : src.height;
  out.opaque = src.opaque;
  out.pixels.resize(static_cast<size_t>(out.width) * out.height);
  int fx = halveX ? 2 : 1, fy = halveY ? 2 : 1;
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      uint32_t sum[4] = {0, 0, 0, 0};
      for (int j = 0; j < fy; ++j) {
        const uint32_t* row = src.pixels.data() +
                              static_cast<size_t>(std::min(src.height - 1, y * fy + j)) * src.width;
        for (int i = 0; i < fx; ++i) {
          uint32_t p = row[std::min(src.width - 1, x * fx + i)];
          sum[0] += p >> 24, sum[1] += (p >> 16) & 0xff, sum[2] += (p >> 8) & 0xff,
              sum[3] += p & 0xff;
        }
      }
      int n = fx * fy, h = n / 2;
      out.pixels[static_cast<size_t>(y) * out.width + x] = (sum[0] + h) / n << 24 |
                                                           (sum[1] + h) / n << 16 |
                                                           (sum[2] + h) / n << 8 | (sum[3] + h) / n;
    }
  }
  return out;
}

}  // namespace

PremulImage scaleBilinear(const PremulImage& input, int width, int height) {
  PremulImage out;
  if (width <= 0 || height <= 0 || input.width <= 0 || input.height <= 0) return out;
  const PremulImage* src = &input;
  PremulImage reduced;
  while (src->width >= 2 * width || src->height >= 2 * height) {
    reduced = halve(*src, src->width >= 2 * width, src->height >= 2 * height);
    src = &reduced;
  }
  out.width = width;
  out.height = height;
  out.opaque = src->opaque;
  out.pixels.resize(static_cast<size_t>(width) * height);
  // Sample at destination pixel centres; weights in 1/256.
  std::vector<int> x0(width), x1(width), wx(width);
  for (int x = 0; x < width; ++x) {
    double fx = (x + 0.5) * src->width / width - 0.5;
    int i = static_cast<int>(std::floor(fx));
    wx[x] = static_cast<int>(std::lround((fx - i) * 256));
    x0[x] = std::clamp(i, 0, src->width - 1);
    x1[x] = std::clamp(i + 1, 0, src->width - 1);
  }
  for (int y = 0; y < height; ++y) {
    double fy = (y + 0.5) * src->height / height - 0.5;
    int j = static_cast<int>(std::floor(fy));
    uint32_t wy = static_cast<uint32_t>(std::lround((fy - j) * 256));
    const uint32_t* r0 =
        src->pixels.data() + static_cast<size_t>(std::clamp(j, 0, src->height - 1)) * src->width;
    const uint32_t* r1 = src->pixels.data() +
                         static_cast<size_t>(std::clamp(j + 1, 0, src->height - 1)) * src->width;
    uint32_t* o = out.pixels.data() + static_cast<size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      uint32_t w1 = static_cast<uint32_t>(wx[x]), w0 = 256 - w1;
      uint32_t a = r0[x0[x]], b = r0[x1[x]], c = r1[x0[x]], d = r1[x1[x]];
      uint32_t res = 0;
      for (int sh = 0; sh < 32; sh += 8) {
        uint32_t top = ((a >> sh) & 0xff) * w0 + ((b >> sh) & 0xff) * w1;
        uint32_t bot = ((c >> sh) & 0xff) * w0 + ((d >> sh) & 0xff) * w1;
        uint32_t v = (top * (256 - wy) + bot * wy + (1u << 15)) >> 16;
        res |= std::min(v, 255u) << sh;
      }
      o[x] = res;
    }
  }
  return out;
}

void fillFrame(Image& frame, uint32_t argb) {
  std::fill(frame.pixels.begin(), frame.pixels.end(), argb);
}

PixelBox fillReplaces(const RoundRect& in, uint32_t argb, double alpha) {
  if (alphaMul(argb, alpha) != 256) return {};
  const RoundRect r = normalised(in);
  // The rows rowShape() finds straight, and in them the pixels blendSpan() covers whole.
  PixelBox b{static_cast<int>(std::ceil(r.x0)), static_cast<int>(std::ceil(r.y0 + r.radius)),
             static_cast<int>(std::floor(r.x1)), static_cast<int>(std::floor(r.y1 - r.radius))};
  return b.empty() ? PixelBox{} : b;
}

void fillFrameExcept(Image& frame, uint32_t argb, const std::vector<PixelBox>& kept) {
  std::vector<PixelBox> in;
  std::vector<int> ys = {0, frame.height};
  for (const PixelBox& k : kept) {
    const PixelBox c{std::max(0, k.x0), std::max(0, k.y0), std::min(frame.width, k.x1),
                     std::min(frame.height, k.y1)};
    if (c.empty()) continue;
    in.push_back(c);
    ys.push_back(c.y0);
    ys.push_back(c.y1);
  }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  // Bands of rows between the boxes' edges: in each, the same stretches are kept.
  std::vector<std::pair<int, int>> spans;
  for (size_t b = 0; b + 1 < ys.size(); ++b) {
    const int y0 = ys[b], y1 = ys[b + 1];
    spans.clear();
    for (const PixelBox& k : in)
      if (k.y0 <= y0 && k.y1 >= y1) spans.emplace_back(k.x0, k.x1);
    std::sort(spans.begin(), spans.end());
    for (int y = y0; y < y1; ++y) {
      uint32_t* row = frame.pixels.data() + static_cast<size_t>(y) * frame.width;
      int x = 0;
      for (const auto& [s0, s1] : spans) {
        if (s0 > x) std::fill(row + x, row + s0, argb);
        x = std::max(x, s1);
      }
      if (x < frame.width) std::fill(row + x, row + frame.width, argb);
    }
  }
}

void fillRoundRect(Image& frame, const RoundRect& in, uint32_t argb, double alpha,
                   CornerCache* cache) {
  uint32_t m256 = alphaMul(argb, alpha);
  if (m256 == 0) return;
  RoundRect r = normalised(in);
  int ya = std::max(0, static_cast<int>(std::floor(r.y0)));
  int yb = std::min(frame.height, static_cast<int>(std::ceil(r.y1)));
  int xa = std::max(0, static_cast<int>(std::floor(r.x0)));
  int xb = std::min(frame.width, static_cast<int>(std::ceil(r.x1)));
  if (ya >= yb || xa >= xb) return;
  CornerRows corners(cache, {r, 0, xa, xb, ya, yb}, xa, xb, ya, yb);
  for (int py = ya; py < yb; ++py) {
    uint32_t* row = frame.pixels.data() + static_cast<size_t>(py) * frame.width;
    // Rows clear of the corners and of the top and bottom edges are one straight span.
    double l = 0, rt = 0;
    RowShape shape = rowShape(r, py, l, rt);
    if (shape == RowShape::None) continue;
    if (shape == RowShape::Straight) {
      blendSpan(row, frame.width, l, rt, argb, m256);
      continue;
    }
    if (!corners.cached()) accumulateRow(r, py, xa, 1.0f, corners.coverage());
    corners.blend(row, py, argb, m256);
  }
}

void strokeRoundRect(Image& frame, const RoundRect& in, double width, uint32_t argb, double alpha,
                     CornerCache* cache) {
  uint32_t m256 = alphaMul(argb, alpha);
  if (m256 == 0 || width <= 0) return;
  RoundRect r = normalised(in);
  double h = width / 2;
  RoundRect outer{r.x0 - h, r.y0 - h, r.x1 + h, r.y1 + h, r.radius > 0 ? r.radius + h : 0};
  RoundRect inner{r.x0 + h, r.y0 + h, r.x1 - h, r.y1 - h, std::max(0.0, r.radius - h)};
  bool hollow = inner.x0 < inner.x1 && inner.y0 < inner.y1;
  outer = normalised(outer);
  if (hollow) inner = normalised(inner);
  int ya = std::max(0, static_cast<int>(std::floor(outer.y0)));
  int yb = std::min(frame.height, static_cast<int>(std::ceil(outer.y1)));
  int xa = std::max(0, static_cast<int>(std::floor(outer.x0)));
  int xb = std::min(frame.width, static_cast<int>(std::ceil(outer.x1)));
  if (ya >= yb || xa >= xb) return;
  CornerRows corners(cache, {r, width, xa, xb, ya, yb}, xa, xb, ya, yb);
  for (int py = ya; py < yb; ++py) {
    uint32_t* row = frame.pixels.data() + static_cast<size_t>(py) * frame.width;
    // Away from the corners a row of the band is one span (above or below the hole) or two
    // (either side of it).
    double lo = 0, ro = 0, li = 0, ri = 0;
    RowShape o = rowShape(outer, py, lo, ro);
    RowShape i = hollow ? rowShape(inner, py, li, ri) : RowShape::None;
    if (o == RowShape::None) continue;
    if (o == RowShape::Straight && i == RowShape::None) {
      blendSpan(row, frame.width, lo, ro, argb, m256);
      continue;
    }
    if (o == RowShape::Straight && i == RowShape::Straight && lo <= li && ri <= ro) {
      blendSpan(row, frame.width, lo, li, argb, m256);
      blendSpan(row, frame.width, ri, ro, argb, m256);
      continue;
    }
    if (!corners.cached()) {
      accumulateRow(outer, py, xa, 1.0f, corners.coverage());
      if (hollow) accumulateRow(inner, py, xa, -1.0f, corners.coverage());
    }
    corners.blend(row, py, argb, m256);
  }
}

ZL_BLEND_CLONES void blendCoverage(Image& frame, int x, int y, int w, int h,
                                   const uint8_t* coverage, uint32_t argb, double alpha) {
  uint32_t m256 = alphaMul(argb, alpha);
  if (m256 == 0) return;
  int i0 = std::max(0, -x), i1 = std::min(w, frame.width - x);
  int j0 = std::max(0, -y), j1 = std::min(h, frame.height - y);
  for (int j = j0; j < j1; ++j) {
    const uint8_t* c = coverage + static_cast<size_t>(j) * w;
    uint32_t* row = frame.pixels.data() + static_cast<size_t>(y + j) * frame.width + x;
    int i = i0;
    // A text's mask is mostly empty: eight clear pixels are passed over at once, and eight with
    // ink are blended without a test per pixel (no coverage leaves an opaque pixel as it is).
    for (; i + 8 <= i1; i += 8) {
      uint8_t eight[8];
      std::memcpy(eight, c + i, sizeof eight);
      uint64_t any;
      std::memcpy(&any, eight, sizeof any);
      if (any == 0) continue;
      over8(row + i, argb, eight, m256);
    }
    for (; i < i1; ++i) {
      uint32_t a = (c[i] * m256) >> 8;
      if (a) row[i] = over(row[i], argb, a);
    }
  }
}

ZL_BLEND_CLONES void addCoverage(uint8_t* mask, int maskWidth, int maskHeight, int x, int y, int w,
                                 int h, const uint8_t* coverage) {
  int i0 = std::max(0, -x), i1 = std::min(w, maskWidth - x);
  int j0 = std::max(0, -y), j1 = std::min(h, maskHeight - y);
  for (int j = j0; j < j1; ++j) {
    const uint8_t* src = coverage + static_cast<size_t>(j) * w;
    uint8_t* dst = mask + static_cast<size_t>(y + j) * maskWidth + x;
    for (int i = i0; i < i1; ++i) {
      unsigned v = unsigned{dst[i]} + src[i];
      dst[i] = static_cast<uint8_t>(v > 255 ? 255 : v);
    }
  }
}

ZL_BLEND_CLONES void blendImage(Image& frame, int x, int y, const PremulImage& img, double alpha,
                                bool flipX, bool flipY) {
  uint32_t m256 = static_cast<uint32_t>(std::lround(std::clamp(alpha, 0.0, 1.0) * 256));
  if (m256 == 0) return;
  int i0 = std::max(0, -x), i1 = std::min(img.width, frame.width - x);
  int j0 = std::max(0, -y), j1 = std::min(img.height, frame.height - y);
  if (i0 >= i1) return;
  for (int j = j0; j < j1; ++j) {
    int sj = flipY ? img.height - 1 - j : j;
    const uint32_t* src = img.pixels.data() + static_cast<size_t>(sj) * img.width;
    uint32_t* row = frame.pixels.data() + static_cast<size_t>(y + j) * frame.width + x;
    if (!flipX && img.opaque && m256 >= 256) {
      std::copy(src + i0, src + i1, row + i0);
      continue;
    }
    auto pixel = [&](int i) {
      uint32_t p = src[flipX ? img.width - 1 - i : i];
      if (m256 < 256) p = scalePremul(p, m256);
      uint32_t a = p >> 24;
      if (a == 255)
        row[i] = p;
      else if (a)
        row[i] = overPremul(row[i], p);
    };
    int i = i0;
    // A picture's clear surround and its opaque body come in runs: eight pixels of either are
    // passed over or copied at once, as the test per pixel would treat each.
    if (!flipX && m256 >= 256) {
      for (; i + 8 <= i1; i += 8) {
        uint32_t all = 0xffffffffu, any = 0;
        for (int k = 0; k < 8; ++k) all &= src[i + k], any |= src[i + k];
        if ((all >> 24) == 255) {
          std::copy(src + i, src + i + 8, row + i);
        } else if (any >> 24) {
          for (int k = 0; k < 8; ++k) pixel(i + k);
        }
      }
    }
    for (; i < i1; ++i) pixel(i);
  }
}

bool CornerCache::Key::operator==(const Key& o) const {
  return shape.x0 == o.shape.x0 && shape.y0 == o.shape.y0 && shape.x1 == o.shape.x1 &&
         shape.y1 == o.shape.y1 && shape.radius == o.shape.radius && stroke == o.stroke &&
         xa == o.xa && xb == o.xb && ya == o.ya && yb == o.yb;
}

const CornerCache::Rows* CornerCache::find(const Key& key) {
  for (Entry& e : entries_)
    if (e.key == key) {
      e.used = ++clock_;
      return &e.rows;
    }
  return nullptr;
}

void CornerCache::keep(const Key& key, Rows&& rows) {
  const size_t bytes = rows.bytes();
  if (bytes > kMaxBytes / 4) return;
  // Least recently used out first, until the new shape has room.
  while (!entries_.empty() && (bytes_ + bytes > kMaxBytes || entries_.size() >= kMaxShapes)) {
    auto oldest = std::min_element(entries_.begin(), entries_.end(),
                                   [](const Entry& a, const Entry& b) { return a.used < b.used; });
    bytes_ -= oldest->rows.bytes();
    *oldest = std::move(entries_.back());
    entries_.pop_back();
  }
  bytes_ += bytes;
  entries_.push_back({key, std::move(rows), ++clock_});
}

}  // namespace zl
