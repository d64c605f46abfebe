#include "runtime/text/shaped_run.h"

#include <algorithm>

namespace zl {
namespace {

// Whether the run may be cut just before character `c`: some glyph starts that cluster and none of
// its glyphs is unsafe to break.
bool safeCut(const std::vector<hb_glyph_info_t>& info, size_t c) {
  bool found = false;
  for (const hb_glyph_info_t& g : info) {
    if (g.cluster != c) continue;
    found = true;
    if (hb_glyph_info_get_glyph_flags(&g) & HB_GLYPH_FLAG_UNSAFE_TO_BREAK) return false;
  }
  return found;
}

}  // namespace

bool sliceShaped(const ShapedRun& run, size_t begin, size_t end, Shaped& out) {
  if (begin < run.begin || end > run.end || begin >= end) return false;
  const auto& info = run.shaped.info;
  if (begin > run.begin && !safeCut(info, begin)) return false;
  if (end < run.end && !safeCut(info, end)) return false;
  // Clusters are monotonic (rising left to right, or falling right to left), so the glyphs of
  // the part are one stretch of the run's.
  size_t first = info.size(), last = 0;
  for (size_t g = 0; g < info.size(); ++g) {
    if (info[g].cluster < begin || info[g].cluster >= end) continue;
    first = std::min(first, g);
    last = g + 1;
  }
  if (first >= last) return false;
  out.info.assign(info.begin() + static_cast<long>(first), info.begin() + static_cast<long>(last));
  out.pos.assign(run.shaped.pos.begin() + static_cast<long>(first),
                 run.shaped.pos.begin() + static_cast<long>(last));
  return true;
}

}  // namespace zl
