#pragma once
// Builds a TextLayout: paragraphs at explicit breaks, FriBidi levels per paragraph, each character
// given a face (the style's own, or a fallback that has the glyph), HarfBuzz shaping per run,
// greedy breaking at spaces within the field's width, runs ordered visually per line. A line
// keeps the paragraph's glyphs where HarfBuzz marks its cuts safe to break, and is shaped again
// only where they are not, so a one-line paragraph is shaped once.

#include <string_view>

#include "runtime/document/document.h"
#include "runtime/text/font_set.h"
#include "runtime/text/text_layout.h"

namespace zl {

// ShapeEachLine shapes every line afresh: the reference the reuse is checked against.
enum class LineShaping { ReuseParagraph, ShapeEachLine };

// How a layout was made: runs given to HarfBuzz, and line runs that took the paragraph's glyphs.
struct ShapingCount {
  unsigned shaped = 0, reused = 0;
};

TextLayout layoutText(FontSet& fonts, const TextDef& def, std::string_view text,
                      LineShaping lineShaping = LineShaping::ReuseParagraph,
                      ShapingCount* count = nullptr);

// No line of the style is taller: its own line height, or that of the tallest faces it may use.
double tallestLine(FontSet& fonts, const TextDef& def);

}  // namespace zl
