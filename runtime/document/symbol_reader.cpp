/*
 * Turns one entry of the symbol list into a SymbolDef. `readSymbol` reads the class, then the
 * kind, and hands the entry to the one reader for that kind; FieldReader does the type and range
 * checks, and a failure leaves by DocumentError. Clips and buttons read their children through
 * `readPlacements`, which returns the placements and, in a parallel list, the class names they
 * refer to, so that these can be resolved later.
 */
#include "runtime/document/symbol_reader.h"

#include <algorithm>
#include <utility>

#include "runtime/document/field_reader.h"
#include "runtime/text/font_names.h"

namespace zl {

using nlohmann::json;

namespace {

// Appends to `out` and `placed` in step: the n-th name added belongs to the n-th placement added.
// Nothing is appended until the whole list has been read and sorted.
void readPlacements(const json& arr, const std::string& sym, const char* field, Document& doc,
                    std::vector<Placement>& out, std::vector<std::string_view>& placed) {
  if (!arr.is_array()) throw DocumentError(sym, field, "not a list");
  // Each placement stays paired with its class name so that the sort moves both together.
  std::vector<std::pair<Placement, std::string_view>> read;
  read.reserve(arr.size());
  int order = 0;
  for (const json& p : arr) {
    std::string f = std::string(field) + "[" + std::to_string(order) + "]";
    if (!p.is_object()) throw DocumentError(sym, f, "not an object");
    FieldReader r{p, sym, f + "."};
    Placement pl;
    std::string symbol = r.text("symbol", "");
    if (symbol.empty()) r.fail("symbol", "missing");
    pl.name = doc.intern(r.text("name", ""));
    pl.first = r.integer("first", 1, 1, kMaxFrames);
    // Without "last" the placement lasts one frame. The range here is only the general one;
    // `readClip` compares the frames with each other and with the clip's length.
    pl.last = r.integer("last", pl.first, 1, kMaxFrames);
    pl.transform.x = r.number("x", 0, -kMaxCoordinate, kMaxCoordinate);
    pl.transform.y = r.number("y", 0, -kMaxCoordinate, kMaxCoordinate);
    pl.transform.scaleX = r.number("scaleX", 1, -kMaxScale, kMaxScale);
    pl.transform.scaleY = r.number("scaleY", 1, -kMaxScale, kMaxScale);
    // Without "depth" the position in the list is used, so a list with no depths keeps its order.
    pl.depth = r.integer("depth", order, -kMaxDepth, kMaxDepth);
    pl.alpha = r.number("alpha", 1, 0, 1);
    pl.visible = r.boolean("visible", true);
    // `symbol` ends with this pass of the loop, so the view kept must be of the interned name.
    read.emplace_back(pl, doc.intern(symbol));
    ++order;
  }
  // Stable, so placements of equal depth stay in document order. With depths absent, 0 and absent,
  // the three get 0, 0 and 2, and the first remains ahead of the second.
  std::stable_sort(read.begin(), read.end(),
                   [](const auto& a, const auto& b) { return a.first.depth < b.first.depth; });
  out.reserve(read.size());
  for (auto& [pl, name] : read) {
    out.push_back(pl);
    placed.push_back(name);
  }
}

void readClip(const FieldReader& r, SymbolDef& s, Document& doc,
              std::vector<std::string_view>& placed) {
  const std::string& cls = r.sym;
  ClipDef& c = s.clip();
  // Read first, because labels, stops and placements are all checked against the frame count.
  s.frames = r.integer("frames", 1, 1, kMaxFrames);
  if (const json* labels = r.at("labels")) {
    if (!labels->is_object()) r.fail("labels", "not an object");
    // One slot more than there are frames, so that frame numbers, which start at 1, index it
    // directly.
    std::vector<bool> labelled(static_cast<size_t>(s.frames) + 1);
    // Names in the object's order, which is sorted: that order is the by-name index.
    for (auto& [name, frame] : labels->items()) {
      if (name.empty()) r.fail("labels", "empty label");
      int f = r.checkedInteger(frame, "labels." + name, 1, s.frames);
      // Each frame takes at most one label; this also means the sort by frame below meets no ties.
      if (labelled[f]) r.fail("labels." + name, "frame already carries a label");
      labelled[f] = true;
      c.labels.push_back({f, &doc.internString(name)});
    }
    // Sorts indices instead of labels, so that the name order is not lost. Labels a, b, c at
    // frames 5, 9, 2 give `byFrame` {2, 0, 1}.
    std::vector<uint32_t> byFrame(c.labels.size());
    for (uint32_t i = 0; i < byFrame.size(); ++i) byFrame[i] = i;
    std::sort(byFrame.begin(), byFrame.end(),
              [&c](uint32_t a, uint32_t b) { return c.labels[a].frame < c.labels[b].frame; });
    std::vector<FrameLabel> sorted;
    sorted.reserve(byFrame.size());
    c.labelsByName.resize(byFrame.size());
    for (uint32_t i = 0; i < byFrame.size(); ++i) {
      sorted.push_back(c.labels[byFrame[i]]);
      // Stores the inverse: the label that was at `byFrame[i]` by name is now at `i` by frame. In
      // the example `labels` becomes c, a, b and `labelsByName` {1, 2, 0}, which visits a, b, c
      // again.
      c.labelsByName[byFrame[i]] = i;
    }
    c.labels = std::move(sorted);
  }
  if (const json* stops = r.at("stops")) {
    if (!stops->is_array()) r.fail("stops", "not a list");
    for (const json& f : *stops) c.stops.push_back(r.checkedInteger(f, "stops", 1, s.frames));
    // `unique` drops only neighbouring duplicates, so the sort must come first: 5, 2, 5 becomes 2,
    // 5.
    std::sort(c.stops.begin(), c.stops.end());
    c.stops.erase(std::unique(c.stops.begin(), c.stops.end()), c.stops.end());
    c.stops.shrink_to_fit();
  }
  if (const json* st = r.at("stream")) {
    if (!st->is_object()) r.fail("stream", "not an object");
    // The nested reader adds "stream." to the field in its errors but keeps the clip's class as
    // the symbol.
    FieldReader sr{*st, cls, "stream."};
    StreamDef sd;
    sd.file = sr.text("file", "");
    if (sd.file.empty()) sr.fail("file", "missing");
    sd.seconds = sr.number("seconds", 0, 0, kMaxSeconds);
    c.stream = std::move(sd);
  }
  if (const json* pl = r.at("placements"))
    readPlacements(*pl, cls, "placements", doc, c.placements, placed);
  // Holds every placement to 1 <= first <= last <= frames. In a clip of 10 frames, one from 4 to
  // 12 passes `readPlacements` but is refused here.
  for (size_t i = 0; i < c.placements.size(); ++i) {
    const Placement& p = c.placements[i];
    if (p.first < 1 || p.last < p.first || p.last > s.frames)
      r.fail("placements[" + std::to_string(i) + "].first",
             "frames outside 1.." + std::to_string(s.frames));
  }
}

void readButton(const FieldReader& r, SymbolDef& s, Document& doc,
                std::vector<std::string_view>& placed) {
  ButtonDef& b = s.button();
  // Read in the document's field order, then listed in forEachPlacementList's order.
  std::vector<std::string_view> names[4];
  std::pair<const char*, std::vector<Placement>*> lists[] = {
      {"up", &b.up}, {"over", &b.over}, {"down", &b.down}, {"hit", &b.hit}};
  for (size_t i = 0; i < 4; ++i)
    if (const json* a = r.at(lists[i].first))
      readPlacements(*a, r.sym, lists[i].first, doc, *lists[i].second, names[i]);
  // Joins the names as up, over, down, hit, matching the four lists one after another. A state
  // missing from the entry adds nothing.
  for (auto& n : names) placed.insert(placed.end(), n.begin(), n.end());
}

void readText(const FieldReader& r, TextDef& t) {
  // Font, size, colour and width fall back to the values TextDef starts with.
  t.font = r.text("font", t.font);
  // Checked for the default font too, not only for one named in the document.
  if (!fontByName(t.font)) r.fail("font", "unknown font '" + t.font + "'");
  t.size = r.number("size", t.size, kMinSize, kMaxTextSize);
  t.color = r.color("color", t.color);
  // A text with neither field is right-aligned and runs right to left.
  std::string align = r.text("align", "right");
  if (align == "left")
    t.align = TextAlign::Left;
  else if (align == "center")
    t.align = TextAlign::Center;
  else if (align == "right")
    t.align = TextAlign::Right;
  else
    r.fail("align", "must be left, center or right");
  std::string dir = r.text("direction", "rtl");
  if (dir == "rtl")
    t.direction = TextDirection::Rtl;
  else if (dir == "ltr")
    t.direction = TextDirection::Ltr;
  else
    r.fail("direction", "must be rtl or ltr");
  t.width = r.number("width", t.width, kMinSize, kMaxExtent);
  // Height and line height may be 0, unlike size and width, which start at kMinSize.
  t.height = r.number("height", 0, 0, kMaxExtent);
  t.lineHeight = r.number("lineHeight", 0, 0, kMaxExtent);
  t.wrap = r.boolean("wrap", true);
  t.input = r.boolean("input", false);
  t.allowed = r.text("allowed", "");
  t.text = r.text("text", "");
}

void readBitmap(const FieldReader& r, BitmapDef& b) {
  b.file = r.text("file", "");
  if (b.file.empty()) r.fail("file", "missing");
  b.width = r.number("width", 0, 0, kMaxExtent);
  b.height = r.number("height", 0, 0, kMaxExtent);
  // The range above lets 0 through because 0 is the default, so this one test refuses both a
  // missing and a zero size. Either side is reported under "width".
  if (b.width <= 0 || b.height <= 0) r.fail("width", "bitmap needs a size");
}

void readShape(const FieldReader& r, ShapeDef& shape) {
  const json* rects = r.at("rects");
  // Required, unlike the lists of a clip or button, though an empty list is accepted.
  if (!rects || !rects->is_array()) r.fail("rects", "missing or not a list");
  shape.rects.reserve(rects->size());
  for (const json& rj : *rects) {
    // The count of rectangles read so far is the index of the current one, as each pass adds one
    // or throws.
    std::string at = "rects[" + std::to_string(shape.rects.size()) + "]";
    if (!rj.is_object()) r.fail(at, "not an object");
    FieldReader rr{rj, r.sym, at + "."};
    ShapeRect sr;
    sr.x = rr.number("x", 0, -kMaxCoordinate, kMaxCoordinate);
    sr.y = rr.number("y", 0, -kMaxCoordinate, kMaxCoordinate);
    // Width and height may be negative; radius and stroke width may not.
    sr.width = rr.number("width", 0, -kMaxExtent, kMaxExtent);
    sr.height = rr.number("height", 0, -kMaxExtent, kMaxExtent);
    sr.radius = rr.number("radius", 0, 0, kMaxExtent);
    // Without colours a rectangle gets an opaque black fill and a stroke of zero alpha.
    sr.fill = rr.color("fill", 0xff000000);
    sr.stroke = rr.color("stroke", 0);
    sr.strokeWidth = rr.number("strokeWidth", 0, 0, kMaxStroke);
    shape.rects.push_back(sr);
  }
}

}  // namespace

// Until the class is known, errors carry an empty symbol and a path such as "symbols[3].class";
// after that they carry the class and the bare field name.
ReadSymbol readSymbol(const json& j, int index, Document& doc) {
  if (!j.is_object())
    throw DocumentError("", "symbols[" + std::to_string(index) + "]", "not an object");
  // FieldReader holds its symbol by reference, so the empty name needs an object to refer to.
  static const std::string none;
  std::string cls =
      FieldReader{j, none, "symbols[" + std::to_string(index) + "]."}.text("class", "");
  if (cls.empty())
    throw DocumentError("", "symbols[" + std::to_string(index) + "].class", "missing");
  FieldReader r{j, cls};
  std::string kind = r.text("kind", "");
  // Only a starting value: each known kind sets it again, and an unknown one throws.
  SymbolKind k = SymbolKind::Clip;
  if (kind == "clip")
    k = SymbolKind::Clip;
  else if (kind == "button")
    k = SymbolKind::Button;
  else if (kind == "text")
    k = SymbolKind::Text;
  else if (kind == "bitmap")
    k = SymbolKind::Bitmap;
  else if (kind == "shape")
    k = SymbolKind::Shape;
  else
    r.fail("kind", "unknown kind '" + kind + "'");

  // The definition gets the interned name, since `cls` ends with this call. `placed` starts empty
  // and stays so for text, bitmap and shape.
  ReadSymbol out{SymbolDef(doc.intern(cls), k), {}};
  SymbolDef& s = out.def;
  switch (k) {
    case SymbolKind::Clip:
      readClip(r, s, doc, out.placed);
      break;
    case SymbolKind::Button:
      readButton(r, s, doc, out.placed);
      break;
    case SymbolKind::Text:
      readText(r, s.text());
      break;
    case SymbolKind::Bitmap:
      readBitmap(r, s.bitmap());
      break;
    case SymbolKind::Shape:
      readShape(r, s.shape());
      break;
  }
  return out;
}

}  // namespace zl
