#include "runtime/document/document.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "runtime/document/json_text.h"
#include "runtime/text/font_names.h"

namespace zl {

using nlohmann::json;

const char* kindName(SymbolKind k) {
  switch (k) {
    case SymbolKind::Clip:
      return "clip";
    case SymbolKind::Button:
      return "button";
    case SymbolKind::Text:
      return "text";
    case SymbolKind::Bitmap:
      return "bitmap";
    case SymbolKind::Shape:
      return "shape";
  }
  return "clip";
}

namespace {
std::string refusal(const std::string& sym, const std::string& fld, const std::string& why,
                    const std::string& file) {
  std::string out = file.empty() ? std::string() : file + ": ";
  out += "document refused: ";
  if (sym.empty()) {
    out += "document";
  } else {
    out += "symbol ";
    out += sym;
  }
  out += ", field ";
  out += fld;
  out += ": ";
  out += why;
  return out;
}
}  // namespace

DocumentError::DocumentError(std::string sym, std::string fld, std::string why_, std::string file_)
    : std::runtime_error(refusal(sym, fld, why_, file_)),
      symbol(std::move(sym)),
      field(std::move(fld)),
      why(std::move(why_)),
      file(std::move(file_)) {}

const std::string& SymbolDef::labelOf(int frame) const {
  static const std::string none;
  if (frame < 1 || frame > static_cast<int>(frameLabels.size())) return none;
  return frameLabels[frame - 1];
}

const SymbolDef* Document::symbol(std::string_view className) const {
  auto it = symbols.find(className);
  return it == symbols.end() ? nullptr : &it->second;
}

namespace {

// Far beyond anything authored, near enough that sums and products of them stay finite and the
// rasteriser's pixel arithmetic stays in int.
constexpr int kMaxFrames = 100000;  // over an hour at 24 frames a second
constexpr int kMaxDepth = 1000000;
constexpr double kMaxStage = 10000;
constexpr double kMaxCoordinate = 100000;
constexpr double kMaxExtent = 100000;
constexpr double kMaxScale = 100;
constexpr double kMinSize = 0.01;
constexpr double kMaxTextSize = 1000;
constexpr double kMaxStroke = 1000;
constexpr double kMaxSeconds = 86400;

// Reads typed fields of one JSON object and names the symbol and field when one is wrong. Every
// number has a range, so nothing later overflows on an absurd value.
struct Reader {
  const json& obj;
  const std::string& sym;
  std::string prefix;  // where obj sits in its symbol, e.g. "placements[2]."

  [[noreturn]] void fail(const std::string& field, const std::string& why) const {
    throw DocumentError(sym, prefix + field, why);
  }
  const json* at(const std::string& field) const {
    auto it = obj.find(field);
    return it == obj.end() ? nullptr : &*it;
  }
  double number(const std::string& field, double dflt, double lo, double hi) const {
    const json* v = at(field);
    return v ? checkedNumber(*v, field, lo, hi) : dflt;
  }
  double checkedNumber(const json& v, const std::string& field, double lo, double hi) const {
    if (!v.is_number()) fail(field, "not a number");
    double d = v.get<double>();
    if (!(d >= lo && d <= hi)) fail(field, "must be between " + show(lo) + " and " + show(hi));
    return d;
  }
  int integer(const std::string& field, int dflt, int lo, int hi) const {
    const json* v = at(field);
    return v ? checkedInteger(*v, field, lo, hi) : dflt;
  }
  // Checked before narrowing: 4294967297 must not read as 1.
  int checkedInteger(const json& v, const std::string& field, int lo, int hi) const {
    if (!v.is_number_integer()) fail(field, "not a whole number");
    bool tooBig = v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(hi);
    if (tooBig || v.get<int64_t>() < lo || v.get<int64_t>() > hi)
      fail(field, "must be between " + std::to_string(lo) + " and " + std::to_string(hi));
    return static_cast<int>(v.get<int64_t>());
  }
  bool boolean(const std::string& field, bool dflt) const {
    const json* v = at(field);
    if (!v) return dflt;
    if (!v->is_boolean()) fail(field, "not true or false");
    return v->get<bool>();
  }
  std::string text(const std::string& field, const std::string& dflt) const {
    const json* v = at(field);
    if (!v) return dflt;
    if (!v->is_string()) fail(field, "not a text");
    return v->get<std::string>();
  }
  static std::string show(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
  }
  uint32_t color(const std::string& field, uint32_t dflt) const {
    std::string s = text(field, "");
    if (s.empty()) return dflt;
    if (s[0] != '#' || (s.size() != 7 && s.size() != 9))
      fail(field, "colour must be #RRGGBB or #AARRGGBB");
    uint32_t v = 0;
    for (size_t i = 1; i < s.size(); ++i) {
      char c = s[i];
      int d = (c >= '0' && c <= '9')   ? c - '0'
              : (c >= 'a' && c <= 'f') ? c - 'a' + 10
              : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                       : -1;
      if (d < 0) fail(field, "colour has a non-hex digit");
      v = v * 16 + static_cast<uint32_t>(d);
    }
    return s.size() == 7 ? (0xff000000u | v) : v;
  }
};

std::vector<Placement> readPlacements(const json& arr, const std::string& sym, const char* field) {
  if (!arr.is_array()) throw DocumentError(sym, field, "not a list");
  std::vector<Placement> out;
  int order = 0;
  for (const json& p : arr) {
    std::string f = std::string(field) + "[" + std::to_string(order) + "]";
    if (!p.is_object()) throw DocumentError(sym, f, "not an object");
    Reader r{p, sym, f + "."};
    Placement pl;
    pl.symbol = r.text("symbol", "");
    if (pl.symbol.empty()) r.fail("symbol", "missing");
    pl.name = r.text("name", "");
    pl.first = r.integer("first", 1, 1, kMaxFrames);
    pl.last = r.integer("last", pl.first, 1, kMaxFrames);
    pl.transform.x = r.number("x", 0, -kMaxCoordinate, kMaxCoordinate);
    pl.transform.y = r.number("y", 0, -kMaxCoordinate, kMaxCoordinate);
    pl.transform.scaleX = r.number("scaleX", 1, -kMaxScale, kMaxScale);
    pl.transform.scaleY = r.number("scaleY", 1, -kMaxScale, kMaxScale);
    pl.depth = r.integer("depth", order, -kMaxDepth, kMaxDepth);
    pl.alpha = r.number("alpha", 1, 0, 1);
    pl.visible = r.boolean("visible", true);
    out.push_back(std::move(pl));
    ++order;
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const Placement& a, const Placement& b) { return a.depth < b.depth; });
  return out;
}

SymbolDef readSymbol(const json& j, int index) {
  if (!j.is_object())
    throw DocumentError("", "symbols[" + std::to_string(index) + "]", "not an object");
  static const std::string none;
  std::string cls = Reader{j, none, "symbols[" + std::to_string(index) + "]."}.text("class", "");
  if (cls.empty())
    throw DocumentError("", "symbols[" + std::to_string(index) + "].class", "missing");
  Reader r{j, cls};
  SymbolDef s;
  s.className = cls;
  std::string kind = r.text("kind", "");
  if (kind == "clip")
    s.kind = SymbolKind::Clip;
  else if (kind == "button")
    s.kind = SymbolKind::Button;
  else if (kind == "text")
    s.kind = SymbolKind::Text;
  else if (kind == "bitmap")
    s.kind = SymbolKind::Bitmap;
  else if (kind == "shape")
    s.kind = SymbolKind::Shape;
  else
    r.fail("kind", "unknown kind '" + kind + "'");

  switch (s.kind) {
    case SymbolKind::Clip: {
      s.frames = r.integer("frames", 1, 1, kMaxFrames);
      s.frameLabels.assign(s.frames, std::string());
      if (const json* labels = r.at("labels")) {
        if (!labels->is_object()) r.fail("labels", "not an object");
        for (auto& [name, frame] : labels->items()) {
          if (name.empty()) r.fail("labels", "empty label");
          int f = r.checkedInteger(frame, "labels." + name, 1, s.frames);
          if (!s.frameLabels[f - 1].empty())
            r.fail("labels." + name, "frame already carries a label");
          s.frameLabels[f - 1] = name;
          s.labels[name] = f;
        }
      }
      if (const json* stops = r.at("stops")) {
        if (!stops->is_array()) r.fail("stops", "not a list");
        for (const json& f : *stops) s.stops.insert(r.checkedInteger(f, "stops", 1, s.frames));
      }
      if (const json* st = r.at("stream")) {
        if (!st->is_object()) r.fail("stream", "not an object");
        Reader sr{*st, cls, "stream."};
        StreamDef sd;
        sd.file = sr.text("file", "");
        if (sd.file.empty()) sr.fail("file", "missing");
        sd.seconds = sr.number("seconds", 0, 0, kMaxSeconds);
        s.stream = sd;
      }
      if (const json* pl = r.at("placements"))
        s.placements = readPlacements(*pl, cls, "placements");
      for (size_t i = 0; i < s.placements.size(); ++i) {
        const Placement& p = s.placements[i];
        if (p.first < 1 || p.last < p.first || p.last > s.frames)
          r.fail("placements[" + std::to_string(i) + "].first",
                 "frames outside 1.." + std::to_string(s.frames));
      }
      break;
    }
    case SymbolKind::Button: {
      for (auto [field, vec] :
           {std::pair{"up", &s.button.up}, std::pair{"over", &s.button.over},
            std::pair{"down", &s.button.down}, std::pair{"hit", &s.button.hit}}) {
        if (const json* a = r.at(field)) *vec = readPlacements(*a, cls, field);
      }
      break;
    }
    case SymbolKind::Text: {
      TextDef& t = s.text;
      t.font = r.text("font", t.font);
      if (!fontByName(t.font)) r.fail("font", "unknown font '" + t.font + "'");
      t.size = r.number("size", t.size, kMinSize, kMaxTextSize);
      t.color = r.color("color", t.color);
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
      t.height = r.number("height", 0, 0, kMaxExtent);
      t.lineHeight = r.number("lineHeight", 0, 0, kMaxExtent);
      t.wrap = r.boolean("wrap", true);
      t.input = r.boolean("input", false);
      t.allowed = r.text("allowed", "");
      t.text = r.text("text", "");
      break;
    }
    case SymbolKind::Bitmap: {
      s.bitmap.file = r.text("file", "");
      if (s.bitmap.file.empty()) r.fail("file", "missing");
      s.bitmap.width = r.number("width", 0, 0, kMaxExtent);
      s.bitmap.height = r.number("height", 0, 0, kMaxExtent);
      if (s.bitmap.width <= 0 || s.bitmap.height <= 0) r.fail("width", "bitmap needs a size");
      break;
    }
    case SymbolKind::Shape: {
      const json* rects = r.at("rects");
      if (!rects || !rects->is_array()) r.fail("rects", "missing or not a list");
      for (const json& rj : *rects) {
        std::string at = "rects[" + std::to_string(s.shape.rects.size()) + "]";
        if (!rj.is_object()) r.fail(at, "not an object");
        Reader rr{rj, cls, at + "."};
        ShapeRect sr;
        sr.x = rr.number("x", 0, -kMaxCoordinate, kMaxCoordinate);
        sr.y = rr.number("y", 0, -kMaxCoordinate, kMaxCoordinate);
        sr.width = rr.number("width", 0, -kMaxExtent, kMaxExtent);
        sr.height = rr.number("height", 0, -kMaxExtent, kMaxExtent);
        sr.radius = rr.number("radius", 0, 0, kMaxExtent);
        sr.fill = rr.color("fill", 0xff000000);
        sr.stroke = rr.color("stroke", 0);
        sr.strokeWidth = rr.number("strokeWidth", 0, 0, kMaxStroke);
        s.shape.rects.push_back(sr);
      }
      break;
    }
  }
  return s;
}

void checkReferences(const Document& d) {
  auto check = [&](const std::string& owner, const std::vector<Placement>& ps, const char* field) {
    for (size_t i = 0; i < ps.size(); ++i)
      if (!d.symbol(ps[i].symbol))
        throw DocumentError(owner, std::string(field) + "[" + std::to_string(i) + "].symbol",
                            "no symbol named '" + ps[i].symbol + "'");
  };
  for (const auto& [name, s] : d.symbols) {
    check(name, s.placements, "placements");
    check(name, s.button.up, "up");
    check(name, s.button.over, "over");
    check(name, s.button.down, "down");
    check(name, s.button.hit, "hit");
  }
}

}  // namespace

Document parseDocument(std::string_view text) {
  json j;
  try {
    j = parseJsonText(text);
  } catch (const JsonTextError& e) {
    throw DocumentError("", "(json)", e.what());
  }
  if (!j.is_object()) throw DocumentError("", "(json)", "not an object");
  static const std::string none;
  Reader r{j, none};
  Document d;
  if (const json* stage = r.at("stage")) {
    if (!stage->is_object()) r.fail("stage", "not an object");
    Reader sr{*stage, none, "stage."};
    d.width = sr.number("width", 750, 1, kMaxStage);
    d.height = sr.number("height", 1334, 1, kMaxStage);
  }
  d.frameRate = r.number("frameRate", 24, 1, 240);
  d.root = r.text("root", "");
  if (d.root.empty()) r.fail("root", "missing");
  const json* syms = r.at("symbols");
  if (!syms || !syms->is_array()) r.fail("symbols", "missing or not a list");
  int i = 0;
  for (const json& sj : *syms) {
    SymbolDef s = readSymbol(sj, i++);
    std::string cls = s.className;
    if (!d.symbols.emplace(cls, std::move(s)).second)
      throw DocumentError(cls, "class", "defined twice");
  }
  if (const json* sounds = r.at("sounds")) {
    if (!sounds->is_object()) r.fail("sounds", "not an object");
    for (auto& [linkage, sj] : sounds->items()) {
      if (!sj.is_object()) r.fail("sounds." + linkage, "not an object");
      Reader sr{sj, none, "sounds." + linkage + "."};
      LibrarySound ls;
      ls.file = sr.text("file", "");
      if (ls.file.empty()) sr.fail("file", "missing");
      ls.seconds = sr.number("seconds", 0, 0, kMaxSeconds);
      d.sounds[linkage] = ls;
    }
  }
  const SymbolDef* root = d.symbol(d.root);
  if (!root) r.fail("root", "no symbol named '" + d.root + "'");
  if (root->kind != SymbolKind::Clip)
    throw DocumentError(d.root, "kind", "the root must be a clip");
  checkReferences(d);
  return d;
}

Document loadDocumentFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DocumentError("", "(file)", "cannot be read", path);
  std::stringstream ss;
  ss << in.rdbuf();
  try {
    return parseDocument(ss.str());
  } catch (const DocumentError& e) {
    throw DocumentError(e.symbol, e.field, e.why, path);
  }
}

}  // namespace zl
