#include "runtime/render/compositor.h"

#include <algorithm>
#include <cmath>

#include "runtime/display/clip.h"
#include "runtime/display/elements.h"
#include "runtime/render/bitmap_cache.h"
#include "runtime/render/raster.h"
#include "runtime/runtime.h"
#include "runtime/text/text_engine.h"
#include "runtime/text/text_engine_impl.h"

namespace zl {
namespace {

// Local to device: the tree only translates and scales, so four numbers do.
struct Affine {
  double sx = 1, sy = 1, tx = 0, ty = 0;
  Affine then(const Transform& t) const {  // t applied first, in this space
    return {sx * t.scaleX, sy * t.scaleY, tx + sx * t.x, ty + sy * t.y};
  }
  double mapX(double x) const { return tx + sx * x; }
  double mapY(double y) const { return ty + sy * y; }
};

constexpr uint32_t kBackground = 0xffffffff;

}  // namespace

struct Compositor::Impl {
  Impl(std::string dir, TextEngine::Impl& t) : bitmaps(std::move(dir)), text(t) {}

  void node(const DisplayObject& o, const Affine& m, double alpha, Image& frame);
  void shape(const Shape& s, const Affine& m, double alpha, Image& frame);
  void bitmap(const Bitmap& b, const Affine& m, double alpha, Image& frame);
  void textField(const TextField& t, const Affine& m, double alpha, Image& frame);

  BitmapCache bitmaps;
  TextEngine::Impl& text;
  // Scratch for one text field, kept to spare allocations.
  struct Placed {
    const GlyphBitmap* bm;
    int x, y;
  };
  std::vector<Placed> placed;
  std::vector<uint8_t> mask;
};

Compositor::Compositor(std::string installDir, TextEngine& text)
    : impl_(std::make_unique<Impl>(std::move(installDir), *text.impl_)) {}

Compositor::~Compositor() = default;

void Compositor::draw(const DisplayObject& top, Image& frame, double stageWidth, double stageHeight,
                      double scale) {
  int w = std::max(0, static_cast<int>(std::lround(stageWidth * scale)));
  int h = std::max(0, static_cast<int>(std::lround(stageHeight * scale)));
  frame.width = w;
  frame.height = h;
  frame.pixels.resize(static_cast<size_t>(w) * h);
  fillFrame(frame, kBackground);
  if (w == 0 || h == 0) return;
  impl_->text.glyphs.trim();

  // `top` is drawn where it sits on the stage: through its ancestors' transforms and alpha.
  std::vector<const DisplayObject*> chain;
  for (const DisplayObject* p = top.parent(); p; p = p->parent()) chain.push_back(p);
  Affine m{scale, scale, 0, 0};
  double alpha = 1;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    m = m.then((*it)->transform());
    alpha *= (*it)->alpha();
  }
  impl_->node(top, m, alpha, frame);
}

void Compositor::Impl::node(const DisplayObject& o, const Affine& parent, double parentAlpha,
                            Image& frame) {
  if (!o.visible()) return;
  double alpha = parentAlpha * o.alpha();
  if (alpha <= 0) return;
  Affine m = parent.then(o.transform());
  switch (o.kind()) {
    case DisplayKind::Shape:
      shape(static_cast<const Shape&>(o), m, alpha, frame);
      break;
    case DisplayKind::Bitmap:
      bitmap(static_cast<const Bitmap&>(o), m, alpha, frame);
      break;
    case DisplayKind::Text:
      textField(static_cast<const TextField&>(o), m, alpha, frame);
      break;
    case DisplayKind::Clip:
    case DisplayKind::Button:
    case DisplayKind::Container:
      break;
  }
  // A button's children are its up state; clips and containers draw theirs in order too.
  for (const auto& c : o.children()) node(*c, m, alpha, frame);
}

void Compositor::Impl::shape(const Shape& s, const Affine& m, double alpha, Image& frame) {
  const double radiusScale = std::min(std::abs(m.sx), std::abs(m.sy));
  const double strokeScale = (std::abs(m.sx) + std::abs(m.sy)) / 2;
  for (const ShapeRect& r : s.def().rects) {
    RoundRect d{m.mapX(r.x), m.mapY(r.y), m.mapX(r.x + r.width), m.mapY(r.y + r.height),
                r.radius * radiusScale};
    if (r.fill >> 24) fillRoundRect(frame, d, r.fill, alpha);
    if (r.stroke >> 24) {
      // A zero width is a hairline: one device pixel at any scale.
      double sw = r.strokeWidth > 0 ? r.strokeWidth * strokeScale : 1.0;
      strokeRoundRect(frame, d, sw, r.stroke, alpha);
    }
  }
}

void Compositor::Impl::bitmap(const Bitmap& b, const Affine& m, double alpha, Image& frame) {
  const BitmapDef& def = b.def();
  if (def.file.empty()) return;
  double w = def.width, h = def.height;
  if (w <= 0 || h <= 0) {
    auto src = bitmaps.source(def.file);
    if (!src) return;
    if (w <= 0) w = src->width;
    if (h <= 0) h = src->height;
  }
  double x0 = m.mapX(0), x1 = m.mapX(w), y0 = m.mapY(0), y1 = m.mapY(h);
  bool flipX = x1 < x0, flipY = y1 < y0;
  if (flipX) std::swap(x0, x1);
  if (flipY) std::swap(y0, y1);
  // Whole device pixels, so a still picture is a row copy and never smeared by a half pixel.
  int ix0 = static_cast<int>(std::lround(x0)), ix1 = static_cast<int>(std::lround(x1));
  int iy0 = static_cast<int>(std::lround(y0)), iy1 = static_cast<int>(std::lround(y1));
  if (ix1 <= ix0 || iy1 <= iy0) return;
  if (ix1 <= 0 || iy1 <= 0 || ix0 >= frame.width || iy0 >= frame.height) return;
  auto img = bitmaps.scaled(def.file, ix1 - ix0, iy1 - iy0);
  if (img) blendImage(frame, ix0, iy0, *img, alpha, flipX, flipY);
}

void Compositor::Impl::textField(const TextField& t, const Affine& m, double alpha, Image& frame) {
  const TextDef& def = t.def();
  const TextLayout& layout = text.layout(def, t.text());
  const double sx = std::abs(m.sx), sy = std::abs(m.sy);
  const double sizeX = layout.size * sx, sizeY = layout.size * sy;
  // Cursive glyphs overlap where they join, so the field's coverage is gathered into one mask
  // and blended once: a translucent text is evenly translucent.
  placed.clear();
  int bx0 = frame.width, by0 = frame.height, bx1 = 0, by1 = 0;
  for (const LayoutLine& line : layout.lines) {
    // Lines well off the frame are skipped whole; Nastaliq ink can reach a line beyond its box.
    double top = m.mapY(line.top - line.height), bottom = m.mapY(line.top + 2 * line.height);
    if (std::max(top, bottom) < 0 || std::min(top, bottom) > frame.height) continue;
    for (const PlacedGlyph& g : line.glyphs) {
      double dx = m.mapX(g.x), dy = m.mapY(g.y);
      double fx = std::floor(dx);
      int px = static_cast<int>(fx);
      int phase = static_cast<int>(std::lround((dx - fx) * GlyphCache::kPhases));
      if (phase == GlyphCache::kPhases) phase = 0, ++px;
      int py = static_cast<int>(std::lround(dy));
      const GlyphBitmap* bm = text.glyphs.get(g.font, g.glyph, sizeX, sizeY, phase);
      if (!bm || bm->width == 0) continue;
      int x0 = px + bm->left, y0 = py - bm->top;
      if (x0 >= frame.width || y0 >= frame.height || x0 + bm->width <= 0 || y0 + bm->height <= 0)
        continue;
      placed.push_back({bm, x0, y0});
      bx0 = std::min(bx0, std::max(0, x0)), by0 = std::min(by0, std::max(0, y0));
      bx1 = std::max(bx1, std::min(frame.width, x0 + bm->width));
      by1 = std::max(by1, std::min(frame.height, y0 + bm->height));
    }
  }
  if (!placed.empty() && bx0 < bx1 && by0 < by1) {
    const int mw = bx1 - bx0, mh = by1 - by0;
    mask.assign(static_cast<size_t>(mw) * mh, 0);
    for (const Placed& p : placed) {
      int i0 = std::max(0, bx0 - p.x), i1 = std::min(p.bm->width, bx1 - p.x);
      int j0 = std::max(0, by0 - p.y), j1 = std::min(p.bm->height, by1 - p.y);
      for (int j = j0; j < j1; ++j) {
        const uint8_t* src = p.bm->coverage.data() + static_cast<size_t>(j) * p.bm->width;
        uint8_t* dst = mask.data() + static_cast<size_t>(p.y + j - by0) * mw + (p.x - bx0);
        for (int i = i0; i < i1; ++i) {
          unsigned v = unsigned{dst[i]} + src[i];
          dst[i] = static_cast<uint8_t>(v > 255 ? 255 : v);
        }
      }
    }
    blendCoverage(frame, bx0, by0, mw, mh, mask.data(), def.color, alpha);
  }
  if (t.isInput() && t.runtime().focused() == &t) {
    double x = m.mapX(layout.caretX);
    double y0 = m.mapY(layout.caretTop), y1 = m.mapY(layout.caretTop + layout.caretHeight);
    double w = std::max(1.0, layout.size * 0.06 * sx);
    // Kept inside the field's box so a caret at its very edge still shows.
    double lo = std::min(m.mapX(0), m.mapX(def.width));
    double hi = std::max(lo, std::max(m.mapX(0), m.mapX(def.width)) - w);
    double left = std::clamp(x - w / 2, lo, hi);
    fillRoundRect(frame, {std::round(left), y0, std::round(left) + std::round(w), y1, 0}, def.color,
                  alpha);
  }
}

}  // namespace zl
