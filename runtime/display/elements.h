#pragma once
// The leaf kinds of the display tree and the button.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/display/display_object.h"

namespace zl {

class Button : public DisplayObject {
 public:
  Button(Runtime& rt, const SymbolDef& symbol);
  const SymbolDef& symbol() const { return *sym_; }
  Rect hitBounds() const;  // local units
  // The authored down state, drawn in place of the children (the up state) while pressed;
  // empty when the button has none. Never on the stage: they only draw.
  const std::vector<std::unique_ptr<DisplayObject>>& downState() const { return down_; }

 private:
  const SymbolDef* sym_;
  std::vector<std::unique_ptr<DisplayObject>> down_;
};

class TextField : public DisplayObject {
 public:
  TextField(Runtime& rt, const SymbolDef& symbol);
  const TextDef& def() const { return *def_; }
  const std::string& text() const { return text_; }
  void setText(std::string t);
  bool isInput() const { return def_->input; }
  // Input only: the characters that may be typed; empty allows all.
  const std::string& restrict() const { return restrict_; }
  void setRestrict(std::string chars) { restrict_ = std::move(chars); }
  bool allows(char32_t ch) const;
  // Input only: at most this many characters may be typed (0: no limit).
  int maxChars() const { return maxChars_; }
  void setMaxChars(int n) { maxChars_ = n < 0 ? 0 : n; }
  // The whole text selected, as a field shows the value it still holds: the next character
  // typed replaces it and Backspace clears it. Any change of the text ends the selection.
  bool selected() const { return selected_; }
  void selectAll();
  void setWidth(double width);
  // The width of the text on one line, measured as it is drawn (an estimate without a text
  // engine, in bare tests).
  double textWidth() const;
  void typeCharacter(char32_t ch);  // the default action of a key in a focused input
  void backspace();
  Rect contentBounds() const override;
  // A band drawn behind the text over its whole box, ARGB; 0 draws none.
  uint32_t band() const { return band_; }
  void setBand(uint32_t argb);

 private:
  const TextDef* def_;               // the symbol's, shared by every instance
  std::unique_ptr<TextDef> ownDef_;  // this instance's, once its width differs
  std::string text_;
  std::string restrict_;
  int maxChars_ = 0;
  bool selected_ = false;
  uint32_t band_ = 0;
};

class Bitmap : public DisplayObject {
 public:
  Bitmap(Runtime& rt, const SymbolDef& symbol);
  const BitmapDef& def() const { return sym_->bitmap(); }
  Rect contentBounds() const override { return {0, 0, def().width, def().height}; }

 private:
  const SymbolDef* sym_;
};

class Shape : public DisplayObject {
 public:
  Shape(Runtime& rt, const SymbolDef& symbol);
  const ShapeDef& def() const { return sym_->shape(); }
  Rect contentBounds() const override;

 private:
  const SymbolDef* sym_;
};

}  // namespace zl
