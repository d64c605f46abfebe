#include "runtime/document/document.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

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

DocumentError::DocumentError(std::string sym, std::string fld, const std::string& why)
    : std::runtime_error(
          "document refused: " + (sym.empty() ? std::string("document") : "symbol " + sym) +
          ", field " + fld + ": " + why),
      symbol(std::move(sym)),
      field(std::move(fld)) {}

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

// Reads typed fields of one JSON object and names the symbol and field when one is wrong.
struct Reader {
  const json& obj;
  const std::string& sym;

  [[noreturn]] void fail(const std::string& field, const std::string& why) const {
    throw DocumentError(sym, field, why);
  }
  const json* at(const char* field) const {
    auto it = obj.find(field);
    return it == obj.end() ? nullptr : &*it;
  }
  double number(const char* field, double dflt) const {
    const json* v = at(field);
    if (!v) return dflt;
    if (!v->is_number()) fail(field, "not a number");
    return v->get<double>();
  }
  int integer(const char* field, int dflt) const {
    const json* v = at(field);
    if (!v) return dflt;
    if (!v->is_number_integer()) fail(field, "not a whole number");
    return v->get<int>();
  }
  bool boolean(const char* field, bool dflt) const {
    const json* v = at(field);
    if (!v) return dflt;
    if (!v->is_boolean()) fail(field, "not true or false");
    return v->get<bool>();
  }
  std::string text(const char* field, const std::string& dflt) const {
    const json* v = at(field);
    if (!v) return dflt;
    if (!v->is_string()) fail(field, "not a text");
    return v->get<std::string>();
  }
  uint32_t color(const char* field, uint32_t dflt) const {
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
    Reader r{p, sym};
    Placement pl;
    pl.symbol = r.text("symbol", "");
    if (pl.symbol.empty()) throw DocumentError(sym, f + ".symbol", "missing");
    pl.name = r.text("name", "");
    pl.first = r.integer("first", 1);
    pl.last = r.integer("last", pl.first);
    pl.transform.x = r.number("x", 0);
    pl.transform.y = r.number("y", 0);
    pl.transform.scaleX = r.number("scaleX", 1);
    pl.transform.scaleY = r.number("scaleY", 1);
    pl.depth = r.integer("depth", order);
    pl.alpha = r.number("alpha", 1);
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
  std::string cls = j.value("class", std::string());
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
      s.frames = r.integer("frames", 1);
      if (s.frames < 1) r.fail("frames", "must be at least 1");
      s.frameLabels.assign(s.frames, std::string());
      if (const json* labels = r.at("labels")) {
        if (!labels->is_object()) r.fail("labels", "not an object");
        for (auto& [name, frame] : labels->items()) {
          if (name.empty()) r.fail("labels", "empty label");
          if (!frame.is_number_integer()) r.fail("labels." + name, "not a whole number");
          int f = frame.get<int>();
          if (f < 1 || f > s.frames)
            r.fail("labels." + name, "frame outside 1.." + std::to_string(s.frames));
          if (!s.frameLabels[f - 1].empty())
            r.fail("labels." + name, "frame already carries a label");
          s.frameLabels[f - 1] = name;
          s.labels[name] = f;
        }
      }
      if (const json* stops = r.at("stops")) {
        if (!stops->is_array()) r.fail("stops", "not a list");
        for (const json& f : *stops) {
          if (!f.is_number_integer() || f.get<int>() < 1 || f.get<int>() > s.frames)
            r.fail("stops", "frame outside 1.." + std::to_string(s.frames));
          s.stops.insert(f.get<int>());
        }
      }
      if (const json* st = r.at("stream")) {
        if (!st->is_object()) r.fail("stream", "not an object");
        Reader sr{*st, cls};
        StreamDef sd;
        sd.file = sr.text("file", "");
        if (sd.file.empty()) r.fail("stream.file", "missing");
        sd.seconds = sr.number("seconds", 0);
        if (sd.seconds < 0) r.fail("stream.seconds", "negative");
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
      if (t.font != "nastaliq" && t.font != "amiri" && t.font != "naskh" && t.font != "latin")
        r.fail("font", "unknown font '" + t.font + "'");
      t.size = r.number("size", t.size);
      if (t.size <= 0) r.fail("size", "must be positive");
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
      t.width = r.number("width", t.width);
      if (t.width <= 0) r.fail("width", "must be positive");
      t.height = r.number("height", 0);
      t.lineHeight = r.number("lineHeight", 0);
      t.wrap = r.boolean("wrap", true);
      t.input = r.boolean("input", false);
      t.allowed = r.text("allowed", "");
      t.text = r.text("text", "");
      break;
    }
    case SymbolKind::Bitmap: {
      s.bitmap.file = r.text("file", "");
      if (s.bitmap.file.empty()) r.fail("file", "missing");
      s.bitmap.width = r.number("width", 0);
      s.bitmap.height = r.number("height", 0);
      if (s.bitmap.width <= 0 || s.bitmap.height <= 0) r.fail("width", "bitmap needs a size");
      break;
    }
    case SymbolKind::Shape: {
      const json* rects = r.at("rects");
      if (!rects || !rects->is_array()) r.fail("rects", "missing or not a list");
      for (const json& rj : *rects) {
        if (!rj.is_object()) r.fail("rects", "entry not an object");
        Reader rr{rj, cls};
        ShapeRect sr;
        sr.x = rr.number("x", 0);
        sr.y = rr.number("y", 0);
        sr.width = rr.number("width", 0);
        sr.height = rr.number("height", 0);
        sr.radius = rr.number("radius", 0);
        sr.fill = rr.color("fill", 0xff000000);
        sr.stroke = rr.color("stroke", 0);
        sr.strokeWidth = rr.number("strokeWidth", 0);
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
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded()) throw DocumentError("", "(json)", "not valid JSON");
  if (!j.is_object()) throw DocumentError("", "(json)", "not an object");
  static const std::string none;
  Reader r{j, none};
  Document d;
  if (const json* stage = r.at("stage")) {
    if (!stage->is_object()) r.fail("stage", "not an object");
    Reader sr{*stage, none};
    d.width = sr.number("width", 750);
    d.height = sr.number("height", 1334);
    if (d.width <= 0 || d.height <= 0) r.fail("stage", "size must be positive");
  }
  d.frameRate = r.number("frameRate", 24);
  if (d.frameRate <= 0 || d.frameRate > 240) r.fail("frameRate", "must be between 0 and 240");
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
      Reader sr{sj, none};
      LibrarySound ls;
      ls.file = sr.text("file", "");
      if (ls.file.empty()) r.fail("sounds." + linkage + ".file", "missing");
      ls.seconds = sr.number("seconds", 0);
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
  if (!in) throw DocumentError("", "(file)", "cannot read " + path);
  std::stringstream ss;
  ss << in.rdbuf();
  return parseDocument(ss.str());
}

}  // namespace zl
