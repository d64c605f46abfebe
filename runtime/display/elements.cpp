/*
 * Builds and measures the elements that have no timeline. A button makes its up state from real
 * children and holds its down state in a separate list outside the tree. A text field reads its
 * symbol's definition until setWidth needs a copy of its own, and its editing methods act only on
 * input fields, sharing one select-all flag with setText. Sizes of text come from the runtime's
 * text engine, or from an estimate when there is none.
 */
#include "runtime/display/elements.h"

#include "runtime/runtime.h"
#include "runtime/text/text_engine.h"
#include "runtime/text/utf8.h"

namespace zl {

Button::Button(Runtime& rt, const SymbolDef& symbol)
    : DisplayObject(rt, DisplayKind::Button, std::string(symbol.className)), sym_(&symbol) {
  for (const Placement& p : sym_->button().up) {
    if (!p.symbol) continue;
    std::unique_ptr<DisplayObject> obj = rt.create(*p.symbol);
    if (!obj) continue;
    obj->setName(std::string(p.name));
    obj->setTransform(p.transform);
    obj->setAlpha(p.alpha);
    obj->setVisible(p.visible);
    // Appending keeps the placement order as the child order.
    attachChild(std::move(obj), children().size());
  }
  for (const Placement& p : sym_->button().down) {
    if (!p.symbol) continue;
    std::unique_ptr<DisplayObject> obj = rt.create(*p.symbol);
    if (!obj) continue;
    obj->setTransform(p.transform);
    obj->setAlpha(p.alpha);
    obj->setVisible(p.visible);
    down_.push_back(std::move(obj));
  }
}

// The result is in the button's own units. Without a hit state, the visible children stand in for
// it.
Rect Button::hitBounds() const {
  Rect out;
  if (sym_->button().hit.empty()) {
    for (const auto& c : children())
      if (c->visible()) out = out.united(c->subtreeBounds());
    return out;
  }
  // The hit area is never drawn: measure its symbols in place.
  for (const Placement& p : sym_->button().hit) {
    if (!p.symbol) continue;
    // A temporary object, measured and destroyed within this pass.
    std::unique_ptr<DisplayObject> obj = runtime().create(*p.symbol);
    if (!obj) continue;
    obj->setTransform(p.transform);
    out = out.united(obj->subtreeBounds());
  }
  return out;
}

TextField::TextField(Runtime& rt, const SymbolDef& symbol)
    : DisplayObject(rt, DisplayKind::Text, std::string(symbol.className)),
      def_(&symbol.text()),
      text_(symbol.text().text),
      restrict_(symbol.text().allowed) {}

void TextField::setText(std::string t) {
  // New text drops the selection, which needs a redraw even when the text itself is equal.
  if (selected_) {
    selected_ = false;
    markChanged();
  }
  if (t != text_) {
    text_ = std::move(t);
    markChanged();
  }
}

void TextField::setBand(uint32_t argb) {
  if (argb != band_) {
    band_ = argb;
    markChanged();
  }
}

// The allowed set reads like "0-9" or "a-zA-Z_": ranges and single characters.
bool TextField::allows(char32_t ch) const {
  // Control characters are refused even when the allowed set is empty.
  if (ch < 0x20) return false;
  if (restrict_.empty()) return true;
  std::vector<char32_t> cps = decodeUtf8(restrict_).chars;
  for (size_t i = 0; i < cps.size(); ++i) {
    // In "a-zA-Z_" the index goes 0, 3, 6: two ranges, then a single character. A hyphen at the
    // very start or end stands for itself.
    if (i + 2 < cps.size() && cps[i + 1] == U'-') {
      if (ch >= cps[i] && ch <= cps[i + 2]) return true;
      i += 2;
    } else if (cps[i] == ch) {
      return true;
    }
  }
  return false;
}

void TextField::selectAll() {
  if (!def_->input || selected_ || text_.empty()) return;
  selected_ = true;
  markChanged();
}

void TextField::typeCharacter(char32_t ch) {
  if (!def_->input || !allows(ch)) return;
  // Typing replaces the selection, but only after the character was allowed, and before the limit
  // is tested, so a full field that is selected still accepts it.
  if (selected_) setText({});
  if (maxChars_ > 0 && static_cast<int>(decodeUtf8(text_).chars.size()) >= maxChars_) return;
  // In place: a copy per character makes typing a long text quadratic.
  appendUtf8(text_, ch);
  markChanged();
}

void TextField::backspace() {
  if (!def_->input || text_.empty()) return;
  if (selected_) {
    setText({});
    return;
  }
  // Steps back over UTF-8 continuation bytes to remove a whole character: for the bytes C3 A9 it
  // stops at C3 and cuts both.
  size_t end = text_.size() - 1;
  while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xc0) == 0x80) --end;
  setText(text_.substr(0, end));
}

void TextField::setWidth(double width) {
  if (width != def_->width) {
    // The definition belongs to the symbol and other fields may read it, so the first change of
    // width copies it.
    if (!ownDef_) {
      ownDef_ = std::make_unique<TextDef>(*def_);
      def_ = ownDef_.get();
    }
    ownDef_->width = width;
    markChanged();
  }
}

double TextField::textWidth() const {
  TextDef line = *def_;
  line.wrap = false;
  line.width = 0;
  if (TextEngine* te = runtime().text()) return te->measure(line, text_).width;
  // Half the size per byte: 4 bytes at size 12 give 24.
  return static_cast<double>(text_.size()) * def_->size * 0.5;
}

Rect TextField::contentBounds() const {
  double h = def_->height;
  // A definition without a positive height takes its height from the text.
  if (h <= 0) {
    if (TextEngine* te = runtime().text()) {
      h = te->measure(*def_, text_).height;
    } else {
      // Without a text engine (bare tests), a line per 2.5 points of size is close enough.
      int lines = 1;
      for (char c : text_) lines += c == '\n';
      h = lines * def_->size * 2.5;
    }
  }
  return {0, 0, def_->width, h};
}

Bitmap::Bitmap(Runtime& rt, const SymbolDef& symbol)
    : DisplayObject(rt, DisplayKind::Bitmap, std::string(symbol.className)), sym_(&symbol) {}

Shape::Shape(Runtime& rt, const SymbolDef& symbol)
    : DisplayObject(rt, DisplayKind::Shape, std::string(symbol.className)), sym_(&symbol) {}

Rect Shape::contentBounds() const {
  Rect out;
  for (const ShapeRect& r : def().rects) out = out.united({r.x, r.y, r.width, r.height});
  return out;
}

}  // namespace zl
