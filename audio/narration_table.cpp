/*
 * Holds the narration rows, built once on the first call, and scans them in order; an unknown
 * class name yields null.
 */
#include "audio/narration_table.h"

namespace zl {

const std::vector<NarrationRow>& narrationTable() {
  static const std::vector<NarrationRow> rows = {
#include "audio/narration_rows.inc"
  };
  return rows;
}

const NarrationRow* findNarration(std::string_view className) {
  for (const NarrationRow& r : narrationTable())
    if (className == r.className) return &r;
  return nullptr;
}

}  // namespace zl
