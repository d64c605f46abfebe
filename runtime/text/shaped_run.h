#pragma once
// A run of a paragraph shaped by HarfBuzz, and the reuse of its glyphs for a part of it: a line
// cut out of the run keeps the run's glyphs when HarfBuzz marks both cuts safe to break, so it
// need not be shaped again.

#include <hb.h>

#include <cstddef>
#include <vector>

namespace zl {

struct Shaped {
  std::vector<hb_glyph_info_t> info;  // clusters are character indices in the paragraph
  std::vector<hb_glyph_position_t> pos;
};

// Characters [begin, end) of a paragraph, shaped as one run at one bidi level.
struct ShapedRun {
  size_t begin = 0, end = 0;
  int level = 0;
  Shaped shaped;
};

// The glyphs of characters [begin, end), a part of `run`, into `out`: false (out untouched) when
// a cut inside the run does not fall at a cluster's start or HarfBuzz flags it unsafe to break.
bool sliceShaped(const ShapedRun& run, size_t begin, size_t end, Shaped& out);

}  // namespace zl
