#include "runtime/render/compositor.h"

#include <algorithm>
#include <cmath>

#include "runtime/display/clip.h"
#include "runtime/display/elements.h"
#include "runtime/render/bitmap_cache.h"
#include "runtime/render/raster.h"
#include "runtime/render/text_masks.h"
#include "runtime/runtime.h"
#include "runtime/text/layout_text.h"
#include "runtime/text/text_engine.h"
#include "runtime/text/text_engine_impl.h"

namespace zl {
namespace {

// The largest scaled copy of a picture made for drawing, 128 MB.
constexpr int64_t kMaxScaledPixels = int64_t{1} << 25;

// Local to device: the tree only translates and scales, so four numbers do.
using Affine = StagePlace;

constexpr uint32_t kBackground = 0xffffffff;
// How strongly selected text's band shows its ink colour.
constexpr double kSelectionTint = 0.22;
// The corners of a text's band, in the text's units.
constexpr double kBandRadius = 12;
// How much darker an element held down without a down state of its own is drawn.
constexpr double kPressedShade = 0.72;

// The colour drawn darker by `shade` (1: as it is), its alpha kept.
uint32_t shaded(uint32_t argb, double shade) {
  if (shade >= 1) return argb;
  auto ch = [&](int shift) {
    return static_cast<uint32_t>(std::lround(((argb >> shift) & 0xff) * shade)) << shift;
  };
  return (argb & 0xff000000u) | ch(16) | ch(8) | ch(0);
}

}  // namespace

struct Compositor::Impl {
  Impl(std::string dir, TextEngine::Impl& t) : bitmaps(std::move(dir)), text(t) {}

  // Each returns the pixels it covers (or would cover: `paint` off), in the frame's space.
  PixelRect node(const DisplayObject& o, const Affine& m, double alpha, Image& frame);
  PixelRect shape(const Shape& s, const Affine& m, double alpha, Image& frame);
  PixelRect bitmap(const Bitmap& b, const Affine& m, double alpha, Image& frame);
  // The whole device pixels a picture covers in a frame of this size; empty when it is not
  // drawn there.
  struct PictureSpot {
    PixelRect ink;
    bool flipX = false, flipY = false;
  };
  PictureSpot pictureSpot(const BitmapDef& def, const Affine& m, int frameW, int frameH);
  PixelRect textField(const TextField& t, const Affine& m, double alpha, Image& frame);
  // Rasterises (or finds) the glyphs of `layout` that land in a frame of this size into
  // `placed`; the pixels they cover.
  PixelRect placeGlyphs(const TextLayout& layout, const Affine& m, int frameW, int frameH);
  // The coverage of the glyphs placeGlyphs placed inside `box`, added up into `out`.
  void gatherMask(const PixelRect& box, std::vector<uint8_t>& out) const;
  // The device pixels of stage bounds, and back; a pixel of margin for anti-aliasing.
  PixelRect toDevice(const Rect& r) const;
  Rect toStage(const PixelRect& r) const;
  PixelRect measure(const DisplayObject& o, int frameWidth, int frameHeight);
  // The pixels that `o`'s opaque fills set outright, in `out`: whatever is drawn under them
  // there is replaced, so the frame need not be cleared there first.
  void replaced(const DisplayObject& o, const Affine& m, double alpha, std::vector<PixelBox>& out);
  // Clears the frame to the background where `top` paints nothing over it outright.
  void clear(const DisplayObject& top, const Affine& m, double alpha, Image& frame);

  BitmapCache bitmaps;
  TextEngine::Impl& text;
  bool paint = true;                // off: measure only
  bool track = false;               // write each element's drawn bounds
  const PixelRect* cull = nullptr;  // in device space: skip subtrees drawn elsewhere
  double scale = 1;
  double shade = 1;  // below 1 inside a pressed element drawn darker
  // The frame the tracked bounds belong to.
  bool tracked = false;
  bool expected = false;  // no frame drawn yet, but its size and scale known
  int trackedW = 0, trackedH = 0;
  double trackedScale = 0;
  // Bytes of the pictures the last tracked frame drew, and of those prepared since: preparing
  // stops short of pushing the frame's own pictures out of their cache.
  size_t shownPictureBytes = 0, preparedPictureBytes = 0;
  // Texts' masks gathered ahead of the frames that draw them, and the bytes of those gathered
  // since the last tracked frame: they are kept within the bound and never push each other out.
  TextMasks masks;
  size_t preparedMaskBytes = 0;
  size_t masksGathered = 0;  // by drawing, glyph by glyph: not found ready
  Image scratch;
  // Scratch for one text field, kept to spare allocations.
  struct Placed {
    const GlyphBitmap* bm;
    int x, y;
  };
  std::vector<Placed> placed;
  std::vector<uint8_t> mask;
  std::vector<PixelBox> opaque;
  // Whole frames only: a region's shapes sit at its own offsets, each once.
  CornerCache corners;
  CornerCache* cornerCache = nullptr;
};

Compositor::Compositor(std::string installDir, TextEngine& text)
    : impl_(std::make_unique<Impl>(std::move(installDir), *text.impl_)) {}

Compositor::~Compositor() = default;

namespace {
// `top`'s place on the stage: its ancestors' transforms and alpha, and whether they show.
bool placeOf(const DisplayObject& top, double scale, double tx, double ty, Affine& m,
             double& alpha) {
  std::vector<const DisplayObject*> chain;
  for (const DisplayObject* p = top.parent(); p; p = p->parent()) chain.push_back(p);
  m = {scale, scale, tx, ty};
  alpha = 1;
  bool shown = true;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    m = m.then((*it)->transform());
    alpha *= (*it)->alpha();
    shown = shown && (*it)->visible();
  }
  return shown && alpha > 0;
}

int frameSize(double stage, double scale) {
  return std::max(0, static_cast<int>(std::lround(stage * scale)));
}
}  // namespace

PixelRect PixelRect::united(const PixelRect& o) const {
  if (empty()) return o;
  if (o.empty()) return *this;
  const int l = std::min(x, o.x), t = std::min(y, o.y);
  const int r = std::max(x + width, o.x + o.width), b = std::max(y + height, o.y + o.height);
  return {l, t, r - l, b - t};
}

PixelRect PixelRect::clippedTo(int w, int h) const {
  const int l = std::max(0, x), t = std::max(0, y);
  const int r = std::min(w, x + width), b = std::min(h, y + height);
  if (r <= l || b <= t) return {};
  return {l, t, r - l, b - t};
}

void Compositor::draw(const DisplayObject& top, Image& frame, double stageWidth, double stageHeight,
                      double scale, bool track) {
  int w = frameSize(stageWidth, scale), h = frameSize(stageHeight, scale);
  frame.width = w;
  frame.height = h;
  frame.pixels.resize(static_cast<size_t>(w) * h);
  if (w == 0 || h == 0) return;
  impl_->text.glyphs.trim();

  // `top` is drawn where it sits on the stage: through its ancestors' transforms and alpha.
  Affine m;
  double alpha = 1;
  placeOf(top, scale, 0, 0, m, alpha);
  Impl& im = *impl_;
  im.paint = true;
  im.track = track;
  im.cull = nullptr;
  im.scale = scale;
  if (track) im.shownPictureBytes = im.preparedPictureBytes = im.preparedMaskBytes = 0;
  im.clear(top, m, alpha, frame);
  im.cornerCache = &im.corners;
  im.node(top, m, alpha, frame);
  im.cornerCache = nullptr;
  if (track) {
    im.tracked = top.parent() == nullptr;  // the whole stage
    if (im.tracked) im.bitmaps.fitFrame(w, h);
    im.trackedW = w;
    im.trackedH = h;
    im.trackedScale = scale;
  }
  im.track = false;
}

PixelRect Compositor::Impl::toDevice(const Rect& r) const {
  if (r.empty()) return {};
  const int x0 = static_cast<int>(std::floor(r.x * scale)) - 1;
  const int y0 = static_cast<int>(std::floor(r.y * scale)) - 1;
  const int x1 = static_cast<int>(std::ceil((r.x + r.width) * scale)) + 1;
  const int y1 = static_cast<int>(std::ceil((r.y + r.height) * scale)) + 1;
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect Compositor::Impl::toStage(const PixelRect& r) const {
  if (r.empty() || scale <= 0) return {};
  return {r.x / scale, r.y / scale, r.width / scale, r.height / scale};
}

PixelRect Compositor::Impl::node(const DisplayObject& o, const Affine& parent, double parentAlpha,
                                 Image& frame) {
  double alpha = parentAlpha * o.alpha();
  if (!o.visible() || alpha <= 0) {
    if (track) o.setDrawnBounds({});
    return {};
  }
  // Drawing one region: a subtree last drawn elsewhere (and unchanged since) is left alone.
  if (cull && !toDevice(o.drawnBounds()).intersects(*cull)) return {};
  Affine m = parent.then(o.transform());
  PixelRect ink;
  switch (o.kind()) {
    case DisplayKind::Shape:
      ink = shape(static_cast<const Shape&>(o), m, alpha, frame);
      break;
    case DisplayKind::Bitmap:
      ink = bitmap(static_cast<const Bitmap&>(o), m, alpha, frame);
      break;
    case DisplayKind::Text:
      ink = textField(static_cast<const TextField&>(o), m, alpha, frame);
      break;
    case DisplayKind::Clip:
    case DisplayKind::Button:
    case DisplayKind::Container:
      break;
  }
  // A button's children are its up state; clips and containers draw theirs in order too. Held
  // down, a button draws its authored down state, and anything pressed without one is drawn
  // darker.
  const std::vector<std::unique_ptr<DisplayObject>>* kids = &o.children();
  const double wasShade = shade;
  if (o.pressed()) {
    const auto* b = o.kind() == DisplayKind::Button ? static_cast<const Button*>(&o) : nullptr;
    if (b && !b->downState().empty())
      kids = &b->downState();
    else
      shade *= kPressedShade;
  }
  for (const auto& c : *kids) {
    PixelRect r = node(*c, m, alpha, frame);
    if (track) ink = ink.united(r);
  }
  shade = wasShade;
  if (track) o.setDrawnBounds(toStage(ink));
  return ink;
}

// Follows node()'s tests for what is drawn and its choice of children.
void Compositor::Impl::replaced(const DisplayObject& o, const Affine& parent, double parentAlpha,
                                std::vector<PixelBox>& out) {
  double alpha = parentAlpha * o.alpha();
  if (!o.visible() || alpha <= 0) return;
  if (cull && !toDevice(o.drawnBounds()).intersects(*cull)) return;
  Affine m = parent.then(o.transform());
  if (o.kind() == DisplayKind::Shape) {
    const double radiusScale = std::min(std::abs(m.sx), std::abs(m.sy));
    for (const ShapeRect& r : static_cast<const Shape&>(o).def().rects) {
      if ((r.fill >> 24) != 0xff) continue;  // shading keeps the alpha
      const RoundRect d{m.mapX(r.x), m.mapY(r.y), m.mapX(r.x + r.width), m.mapY(r.y + r.height),
                        r.radius * radiusScale};
      if (const PixelBox b = fillReplaces(d, r.fill, alpha); !b.empty()) out.push_back(b);
    }
  }
  const std::vector<std::unique_ptr<DisplayObject>>* kids = &o.children();
  if (o.pressed() && o.kind() == DisplayKind::Button) {
    const auto& down = static_cast<const Button&>(o).downState();
    if (!down.empty()) kids = &down;
  }
  for (const auto& c : *kids) replaced(*c, m, alpha, out);
}

void Compositor::Impl::clear(const DisplayObject& top, const Affine& m, double alpha,
                             Image& frame) {
  opaque.clear();
  replaced(top, m, alpha, opaque);
  fillFrameExcept(frame, kBackground, opaque);
}

PixelRect Compositor::Impl::measure(const DisplayObject& o, int frameWidth, int frameHeight) {
  Affine m;
  double alpha = 1;
  if (!placeOf(o, scale, 0, 0, m, alpha)) return {};  // under a hidden element: nothing shows
  // Culling below reads the frame's size only; nothing is painted.
  Image sized;
  sized.width = frameWidth;
  sized.height = frameHeight;
  paint = false;
  track = true;
  cull = nullptr;
  PixelRect ink = node(o, m, alpha, sized);
  paint = true;
  track = false;
  // Its ancestors' bounds grow to hold it, so a region drawn later does not pass them by.
  for (const DisplayObject* p = o.parent(); p; p = p->parent())
    p->setDrawnBounds(p->drawnBounds().united(o.drawnBounds()));
  return ink;
}

Compositor::Redraw Compositor::plan(const Damage& damage, int frameWidth, int frameHeight,
                                    double scale) {
  Impl& im = *impl_;
  im.text.glyphs.trim();  // between frames: measuring below may rasterise glyphs
  Redraw out;
  if (damage.full || !im.tracked || im.trackedW != frameWidth || im.trackedH != frameHeight ||
      im.trackedScale != scale)
    return out;
  im.scale = scale;
  const long half = static_cast<long>(frameWidth) * frameHeight / 2;
  std::vector<PixelRect> rects;
  long area = 0;
  auto add = [&](const PixelRect& r) {
    PixelRect c = r.clippedTo(frameWidth, frameHeight);
    if (c.empty()) return;
    rects.push_back(c);
    area += c.area();
  };
  for (const Rect& r : damage.old) add(im.toDevice(r));
  // A page turn or a glide moves most of the stage: known before measuring anything new.
  if (area > half) return out;
  for (const Ref<DisplayObject>& ref : damage.changed)
    if (const DisplayObject* o = ref.get(); o && o->onStage())
      add(im.measure(*o, frameWidth, frameHeight));
  // Overlapping rectangles become one, so no pixel is drawn twice.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < rects.size() && !merged; ++i)
      for (size_t j = i + 1; j < rects.size(); ++j)
        if (rects[i].intersects(rects[j])) {
          rects[i] = rects[i].united(rects[j]);
          rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
          merged = true;
          break;
        }
  }
  area = 0;
  for (const PixelRect& r : rects) area += r.area();
  if (area > half) return out;
  out.full = false;
  out.rects = std::move(rects);
  return out;
}

bool Compositor::drawRegion(const DisplayObject& stage, Image& frame, double scale,
                            const PixelRect& region) {
  const PixelRect r = region.clippedTo(frame.width, frame.height);
  if (r.empty()) return false;
  Impl& im = *impl_;
  // Drawn into a frame of the region's size whose origin is the region's corner: every routine
  // clips to it, and whole-pixel offsets leave each pixel exactly as a full compose draws it.
  Image& part = im.scratch;
  part.width = r.width;
  part.height = r.height;
  part.pixels.resize(static_cast<size_t>(r.area()));
  Affine m;
  double alpha = 1;
  if (placeOf(stage, scale, -r.x, -r.y, m, alpha)) {
    im.paint = true;
    im.track = false;
    im.scale = scale;
    const PixelRect cull = r;
    im.cull = &cull;
    im.clear(stage, m, alpha, part);
    im.node(stage, m, alpha, part);
    im.cull = nullptr;
  } else {
    fillFrame(part, kBackground);
  }
  bool changed = false;
  for (int y = 0; y < r.height; ++y) {
    const uint32_t* src = part.pixels.data() + static_cast<size_t>(y) * r.width;
    uint32_t* dst = frame.pixels.data() + static_cast<size_t>(r.y + y) * frame.width + r.x;
    if (!std::equal(src, src + r.width, dst)) {
      std::copy(src, src + r.width, dst);
      changed = true;
    }
  }
  return changed;
}

namespace {
Affine onFrame(const StagePlace& at, double scale) {
  return {scale * at.sx, scale * at.sy, scale * at.tx, scale * at.ty};
}
}  // namespace

void Compositor::expectFrame(int width, int height, double scale) {
  Impl& im = *impl_;
  if (im.tracked || width <= 0 || height <= 0 || !(scale > 0)) return;
  im.expected = true;
  im.bitmaps.fitFrame(width, height);
  im.trackedW = width;
  im.trackedH = height;
  im.trackedScale = scale;
}

void Compositor::prepareText(const ShownText& t) {
  if (t.def) prepareText(t, t.def->text);
}

void Compositor::prepareText(const ShownText& t, const std::string& text) {
  Impl& im = *impl_;
  if (!(im.tracked || im.expected) || !t.def) return;
  const TextLayout& layout = im.text.layout(*t.def, text);
  if (im.text.glyphs.bytes() > GlyphCache::kMaxBytes / 2) return;
  const Affine m = onFrame(t.at, im.trackedScale);
  TextMasks::Key key{t.def, text, m, im.trackedW, im.trackedH};
  if (im.masks.find(key)) return;
  TextMasks::Mask mask;
  mask.box = im.placeGlyphs(layout, m, im.trackedW, im.trackedH);
  if (!mask.box.empty()) im.gatherMask(mask.box, mask.coverage);
  im.placed.clear();  // its pointers are not kept past the frame
  // What is prepared since the frame drew is the newest, so keeping it within the bound never
  // lets one prepared mask push out another.
  const size_t bytes = mask.coverage.size() + key.text.size();
  if (im.preparedMaskBytes + bytes > TextMasks::kMaxBytes) return;
  im.preparedMaskBytes += bytes;
  im.masks.keep(std::move(key), std::move(mask));
}

void Compositor::preparePicture(const ShownBitmap& b) {
  Impl& im = *impl_;
  if (!(im.tracked || im.expected) || !b.def) return;
  const Affine m = onFrame(b.at, im.trackedScale);
  const Impl::PictureSpot spot = im.pictureSpot(*b.def, m, im.trackedW, im.trackedH);
  if (spot.ink.empty()) return;
  // Least recently used goes first, and the frame on show was drawn just before preparing: past
  // the bound's room, what is prepared would push its pictures out.
  const size_t bytes = static_cast<size_t>(spot.ink.area()) * sizeof(uint32_t);
  if (im.shownPictureBytes + im.preparedPictureBytes + bytes > im.bitmaps.drawnBound()) return;
  im.preparedPictureBytes += bytes;
  im.bitmaps.scaled(b.def->file, spot.ink.width, spot.ink.height);
}

void Compositor::pictureArrived(const std::string& file) { impl_->bitmaps.forget(file); }

Compositor::CacheCounts Compositor::cacheCounts() const {
  return {impl_->bitmaps.decodes(), impl_->bitmaps.drawnBytes(), impl_->text.glyphs.count(),
          impl_->masksGathered};
}

PixelRect Compositor::Impl::shape(const Shape& s, const Affine& m, double alpha, Image& frame) {
  const double radiusScale = std::min(std::abs(m.sx), std::abs(m.sy));
  const double strokeScale = (std::abs(m.sx) + std::abs(m.sy)) / 2;
  PixelRect ink;
  for (const ShapeRect& r : s.def().rects) {
    RoundRect d{m.mapX(r.x), m.mapY(r.y), m.mapX(r.x + r.width), m.mapY(r.y + r.height),
                r.radius * radiusScale};
    // A zero width is a hairline: one device pixel at any scale.
    const bool stroked = (r.stroke >> 24) != 0;
    const double sw = r.strokeWidth > 0 ? r.strokeWidth * strokeScale : 1.0;
    if ((r.fill >> 24) || stroked) {
      const double out = stroked ? sw / 2 : 0;
      const double x0 = std::min(d.x0, d.x1) - out, x1 = std::max(d.x0, d.x1) + out;
      const double y0 = std::min(d.y0, d.y1) - out, y1 = std::max(d.y0, d.y1) + out;
      const int ix = static_cast<int>(std::floor(x0)), iy = static_cast<int>(std::floor(y0));
      ink = ink.united({ix, iy, static_cast<int>(std::ceil(x1)) - ix + 1,
                        static_cast<int>(std::ceil(y1)) - iy + 1});
    }
    if (!paint) continue;
    if (r.fill >> 24) fillRoundRect(frame, d, shaded(r.fill, shade), alpha, cornerCache);
    if (stroked) strokeRoundRect(frame, d, sw, shaded(r.stroke, shade), alpha, cornerCache);
  }
  return ink;
}

Compositor::Impl::PictureSpot Compositor::Impl::pictureSpot(const BitmapDef& def, const Affine& m,
                                                            int frameW, int frameH) {
  if (def.file.empty()) return {};
  double w = def.width, h = def.height;
  if (w <= 0 || h <= 0) {
    std::optional<BitmapCache::Size> own = bitmaps.size(def.file);
    if (!own) return {};
    if (w <= 0) w = own->width;
    if (h <= 0) h = own->height;
  }
  double x0 = m.mapX(0), x1 = m.mapX(w), y0 = m.mapY(0), y1 = m.mapY(h);
  PictureSpot out;
  out.flipX = x1 < x0;
  out.flipY = y1 < y0;
  if (out.flipX) std::swap(x0, x1);
  if (out.flipY) std::swap(y0, y1);
  // Whole device pixels, so a still picture is a row copy and never smeared by a half pixel.
  int ix0 = devicePixel(x0), ix1 = devicePixel(x1);
  int iy0 = devicePixel(y0), iy1 = devicePixel(y1);
  if (ix1 <= ix0 || iy1 <= iy0) return {};
  if (ix1 <= 0 || iy1 <= 0 || ix0 >= frameW || iy0 >= frameH) return {};
  // The scaled copy is made whole, so a picture blown up past any screen (nested scales) would
  // take gigabytes: it is not drawn.
  if (static_cast<int64_t>(ix1 - ix0) * (iy1 - iy0) > kMaxScaledPixels) return {};
  out.ink = {ix0, iy0, ix1 - ix0, iy1 - iy0};
  return out;
}

PixelRect Compositor::Impl::bitmap(const Bitmap& b, const Affine& m, double alpha, Image& frame) {
  const BitmapDef& def = b.def();
  const PictureSpot spot = pictureSpot(def, m, frame.width, frame.height);
  const PixelRect& ink = spot.ink;
  if (!paint || ink.empty()) return ink;
  auto img = bitmaps.scaled(def.file, ink.width, ink.height);
  if (!img) return ink;
  if (track) shownPictureBytes += img->bytes();
  blendImage(frame, ink.x, ink.y, *img, alpha, spot.flipX, spot.flipY);
  return ink;
}

PixelRect Compositor::Impl::placeGlyphs(const TextLayout& layout, const Affine& m, int frameW,
                                        int frameH) {
  const double sx = std::abs(m.sx), sy = std::abs(m.sy);
  const double sizeX = layout.size * sx, sizeY = layout.size * sy;
  placed.clear();
  int bx0 = frameW, by0 = frameH, bx1 = 0, by1 = 0;
  for (const LayoutLine& line : layout.lines) {
    // Lines well off the frame are skipped whole; Nastaliq ink can reach a line beyond its box.
    double top = m.mapY(line.top - line.height), bottom = m.mapY(line.top + 2 * line.height);
    if (std::max(top, bottom) < 0 || std::min(top, bottom) > frameH) continue;
    for (const PlacedGlyph& g : line.glyphs) {
      double dx = m.mapX(g.x), dy = m.mapY(g.y);
      if (!(std::abs(dx) < kFarPixels && std::abs(dy) < kFarPixels)) continue;
      double fx = std::floor(dx);
      int px = static_cast<int>(fx);
      int phase = static_cast<int>(std::lround((dx - fx) * GlyphCache::kPhases));
      if (phase == GlyphCache::kPhases) phase = 0, ++px;
      int py = static_cast<int>(std::lround(dy));
      const GlyphBitmap* bm = text.glyphs.get(g.font, g.glyph, sizeX, sizeY, phase);
      if (!bm || bm->width == 0) continue;
      int x0 = px + bm->left, y0 = py - bm->top;
      if (x0 >= frameW || y0 >= frameH || x0 + bm->width <= 0 || y0 + bm->height <= 0) continue;
      placed.push_back({bm, x0, y0});
      bx0 = std::min(bx0, std::max(0, x0)), by0 = std::min(by0, std::max(0, y0));
      bx1 = std::max(bx1, std::min(frameW, x0 + bm->width));
      by1 = std::max(by1, std::min(frameH, y0 + bm->height));
    }
  }
  if (placed.empty() || bx0 >= bx1 || by0 >= by1) return {};
  return {bx0, by0, bx1 - bx0, by1 - by0};
}

void Compositor::Impl::gatherMask(const PixelRect& box, std::vector<uint8_t>& out) const {
  out.assign(static_cast<size_t>(box.width) * box.height, 0);
  for (const Placed& p : placed)
    addCoverage(out.data(), box.width, box.height, p.x - box.x, p.y - box.y, p.bm->width,
                p.bm->height, p.bm->coverage.data());
}

PixelRect Compositor::Impl::textField(const TextField& t, const Affine& m, double alpha,
                                      Image& frame) {
  const TextDef& def = t.def();
  const bool caret = t.isInput() && t.runtime().focused() == &t;
  // A field so far below the frame that placeGlyphs would skip its every line is not laid out:
  // on a long page, the texts past the stage's foot wait until a scroll brings them near.
  if (m.sy > 0 && !caret && m.mapY(-tallestLine(text.fonts, def)) > frame.height) return {};
  PixelRect ink;
  if (t.band() >> 24) {
    const Rect box = t.contentBounds();
    const RoundRect band{m.mapX(box.x), m.mapY(box.y), m.mapX(box.x + box.width),
                         m.mapY(box.y + box.height), kBandRadius * std::abs(m.sy)};
    const int bx = static_cast<int>(std::floor(std::min(band.x0, band.x1)));
    const int by = static_cast<int>(std::floor(std::min(band.y0, band.y1)));
    ink = {bx, by, static_cast<int>(std::ceil(std::max(band.x0, band.x1))) - bx + 1,
           static_cast<int>(std::ceil(std::max(band.y0, band.y1))) - by + 1};
    if (paint) fillRoundRect(frame, band, t.band(), alpha, cornerCache);
  }
  const TextLayout& layout = text.layout(def, t.text());
  const double sx = std::abs(m.sx);
  // Cursive glyphs overlap where they join, so the field's coverage is gathered into one mask
  // and blended once: a translucent text is evenly translucent. A page made ready ahead has it
  // gathered already, at exactly this place on a frame of this size.
  const TextMasks::Mask* ready = nullptr;
  if (masks.count() > 0) ready = masks.find({&def, t.text(), m, frame.width, frame.height});
  const PixelRect glyphs = ready ? ready->box : placeGlyphs(layout, m, frame.width, frame.height);
  if (t.selected()) {
    // A band behind each line in a tint of the ink, as selected text is shown.
    for (const LayoutLine& line : layout.lines) {
      double x0 = m.mapX(line.x), x1 = m.mapX(line.x + line.width);
      double y0 = m.mapY(line.top), y1 = m.mapY(line.top + line.height);
      const RoundRect band{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1),
                           0};
      if (band.x1 <= band.x0) continue;
      const int bx = static_cast<int>(std::floor(band.x0)),
                by = static_cast<int>(std::floor(band.y0));
      ink = ink.united({bx, by, static_cast<int>(std::ceil(band.x1)) - bx + 1,
                        static_cast<int>(std::ceil(band.y1)) - by + 1});
      if (paint) fillRoundRect(frame, band, def.color, alpha * kSelectionTint);
    }
  }
  if (paint && !glyphs.empty()) {
    if (!ready) {
      gatherMask(glyphs, mask);
      ++masksGathered;
    }
    blendCoverage(frame, glyphs.x, glyphs.y, glyphs.width, glyphs.height,
                  ready ? ready->coverage.data() : mask.data(), shaded(def.color, shade), alpha);
  }
  ink = ink.united(glyphs);
  if (caret) {
    double x = m.mapX(layout.caretX);
    double y0 = m.mapY(layout.caretTop), y1 = m.mapY(layout.caretTop + layout.caretHeight);
    double w = std::max(1.0, layout.size * 0.06 * sx);
    // Kept inside the field's box so a caret at its very edge still shows.
    double lo = std::min(m.mapX(0), m.mapX(def.width));
    double hi = std::max(lo, std::max(m.mapX(0), m.mapX(def.width)) - w);
    double left = std::clamp(x - w / 2, lo, hi);
    const RoundRect caret{std::round(left), y0, std::round(left) + std::round(w), y1, 0};
    const int cx = static_cast<int>(std::floor(caret.x0));
    const int cy = static_cast<int>(std::floor(std::min(y0, y1)));
    ink = ink.united({cx, cy, static_cast<int>(std::ceil(caret.x1)) - cx + 1,
                      static_cast<int>(std::ceil(std::max(y0, y1))) - cy + 1});
    if (paint) fillRoundRect(frame, caret, def.color, alpha);
  }
  return ink;
}

}  // namespace zl
