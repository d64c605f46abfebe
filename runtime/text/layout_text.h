#pragma once
// Builds a TextLayout: paragraphs at explicit breaks, FriBidi levels per paragraph, each character
// given a face (the style's own, or a fallback that has the glyph), HarfBuzz shaping per run,
// greedy breaking at spaces within the field's width, runs ordered visually per line.

#include <string_view>

#include "runtime/document/document.h"
#include "runtime/text/font_set.h"
#include "runtime/text/text_layout.h"

namespace zl {

TextLayout layoutText(FontSet& fonts, const TextDef& def, std::string_view text);

}  // namespace zl
