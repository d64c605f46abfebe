/*
 * Holds the symbols of a document and looks them up by class name, and a clip's labels and stops
 * by binary search. Names are interned in a pool that copies of a document share, so the string
 * views used as keys stay valid. Placements point straight at symbols, which is why symbols sit in
 * a deque and why copying a document has to repoint them.
 */
#include "runtime/document/document.h"

#include <algorithm>

namespace zl {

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

template <class T>
const T& dataOr(const std::variant<ClipDef, ButtonDef, TextDef, BitmapDef, ShapeDef>& data) {
  // One default per type, living as long as the program, so the returned reference never dangles
  // on a kind mismatch.
  static const T none;
  const T* own = std::get_if<T>(&data);
  return own ? *own : none;
}
}  // namespace

DocumentError::DocumentError(std::string sym, std::string fld, std::string why_, std::string file_)
    : std::runtime_error(refusal(sym, fld, why_, file_)),
      symbol(std::move(sym)),
      field(std::move(fld)),
      why(std::move(why_)),
      file(std::move(file_)) {}

// className is only a view of the caller's text, which must live until Document::add replaces it
// with the interned copy.
SymbolDef::SymbolDef(std::string_view cls, SymbolKind k) : className(cls) {
  switch (k) {
    case SymbolKind::Clip:
      data_.emplace<ClipDef>();
      break;
    case SymbolKind::Button:
      data_.emplace<ButtonDef>();
      break;
    case SymbolKind::Text:
      data_.emplace<TextDef>();
      break;
    case SymbolKind::Bitmap:
      data_.emplace<BitmapDef>();
      break;
    case SymbolKind::Shape:
      data_.emplace<ShapeDef>();
      break;
  }
}

const ClipDef& SymbolDef::noClip() {
  static const ClipDef none;
  return none;
}
const ButtonDef& SymbolDef::button() const { return dataOr<ButtonDef>(data_); }
const TextDef& SymbolDef::text() const { return dataOr<TextDef>(data_); }
const BitmapDef& SymbolDef::bitmap() const { return dataOr<BitmapDef>(data_); }
const ShapeDef& SymbolDef::shape() const { return dataOr<ShapeDef>(data_); }

const std::optional<StreamDef>& SymbolDef::stream() const { return clip().stream; }

const std::string& SymbolDef::labelOf(int frame) const {
  static const std::string none;
  const std::vector<FrameLabel>& ls = clip().labels;
  // Finds the first label at or after the frame. With labels on 1 and 10, frame 5 lands on 10,
  // which is no exact match, so the result is empty.
  auto it = std::lower_bound(ls.begin(), ls.end(), frame,
                             [](const FrameLabel& l, int f) { return l.frame < f; });
  return it != ls.end() && it->frame == frame ? *it->name : none;
}

int SymbolDef::frameOf(std::string_view label) const {
  const ClipDef& c = clip();
  // Searches indices, not labels. With "start" on 1 and "end" on 10, labelsByName is {1, 0}; "end"
  // finds index 1 and returns 10.
  auto it = std::lower_bound(
      c.labelsByName.begin(), c.labelsByName.end(), label,
      [&c](uint32_t i, std::string_view name) { return *c.labels[i].name < name; });
  if (it == c.labelsByName.end() || *c.labels[*it].name != label) return 0;
  return c.labels[*it].frame;
}

bool SymbolDef::stopsAt(int frame) const {
  const std::vector<int>& s = clip().stops;
  return std::binary_search(s.begin(), s.end(), frame);
}

Document::Document() : names_(std::make_shared<NamePool>()) {}

Document::Document(const Document& other)
    : width(other.width),
      height(other.height),
      frameRate(other.frameRate),
      root(other.root),
      sounds(other.sounds),
      names_(other.names_),
      symbols_(other.symbols_),
      byName_(other.byName_) {
  // Placements copied with their symbols still point into `other`.
  for (SymbolDef& s : symbols_)
    s.forEachPlacementList([&](const char*, std::vector<Placement>& ps) {
      for (Placement& p : ps) {
        if (!p.symbol || p.symbol->index < 0) continue;
        auto i = static_cast<size_t>(p.symbol->index);
        // Only a pointer that really leads into the other document is moved to the symbol at the
        // same index here; others are left as they are.
        if (i < other.symbols_.size() && &other.symbols_[i] == p.symbol) p.symbol = &symbols_[i];
      }
    });
}

Document& Document::operator=(const Document& other) {
  // The copy is complete before anything here is replaced, so a throw while copying leaves this
  // document unchanged. Moving the deque keeps its elements in place, and the repointed placements
  // stay valid.
  if (this != &other) *this = Document(other);
  return *this;
}

const SymbolDef* Document::symbol(std::string_view className) const {
  auto it = byName_.find(className);
  return it == byName_.end() ? nullptr : &symbols_[it->second];
}

SymbolDef& Document::add(SymbolDef symbol) {
  // Interned before the map sees it, since the map's key is a view and must not refer to the
  // caller's text.
  symbol.className = intern(symbol.className);
  // The size before the append is the new symbol's index. A duplicate throws here, before symbols_
  // is touched.
  if (!byName_.emplace(symbol.className, static_cast<uint32_t>(symbols_.size())).second)
    throw DocumentError(std::string(symbol.className), "class", "defined twice");
  // Appending to a deque does not move its elements, so references and placement pointers handed
  // out earlier survive.
  SymbolDef& s = symbols_.emplace_back(std::move(symbol));
  s.index = static_cast<int>(symbols_.size() - 1);
  return s;
}

SymbolDef& Document::add(std::string_view className, SymbolKind kind) {
  return add(SymbolDef(className, kind));
}

std::string_view Document::intern(std::string_view name) { return internString(name); }

const std::string& Document::internString(std::string_view name) {
  if (!names_) names_ = std::make_shared<NamePool>();  // a moved-from document
  return names_->intern(name);
}

}  // namespace zl
