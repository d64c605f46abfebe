#pragma once
// A laid-out text: lines broken, runs ordered and shaped, every glyph placed in the field's local
// units (origin at the field's top left, y down). Built once per style and text and then only
// read, by measurement, drawing and tests.

#include <cstdint>
#include <vector>

#include "runtime/display/display_object.h"
#include "runtime/text/font_set.h"

namespace zl {

struct PlacedGlyph {
  uint32_t glyph = 0;
  FontId font = FontId::Nastaliq;
  bool mark = false;     // a combining mark by the font's own classes (vowel signs, dots)
  float x = 0, y = 0;    // pen position on the baseline, local units
  uint32_t cluster = 0;  // byte offset in the text of the first character this glyph shows
};

struct LayoutLine {
  double x = 0;      // left edge of the line's content after alignment
  double width = 0;  // content advance, trailing spaces excluded
  double top = 0, height = 0;
  double baseline = 0;              // absolute y
  uint32_t begin = 0, end = 0;      // byte range of the text on this line, "\n" excluded
  std::vector<PlacedGlyph> glyphs;  // in visual order, left to right
};

struct TextLayout {
  double size = 24;  // the font size glyphs are rasterised at, per local unit
  Rect box;          // what measure() reports
  Rect ink;          // union of the glyphs' outlines; Nastaliq overhangs its lines
  double caretX = 0, caretTop = 0, caretHeight = 0;  // where the next typed character goes
  std::vector<LayoutLine> lines;
};

}  // namespace zl
