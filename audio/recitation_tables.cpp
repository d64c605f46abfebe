/*
 * Each table is a function-local static, filled from its included rows on the first call and
 * shared by later ones, so references to it stay valid until static destruction.
 */
#include "audio/recitation_tables.h"

#include "runtime/class_rows.h"

namespace zl {

const std::vector<SegmentRow>& segmentTable() {
  static const std::vector<SegmentRow> rows = {
#include "audio/segment_rows.inc"
  };
  return rows;
}

const SegmentRow* findSegment(std::string_view className) {
  return findRow(segmentTable(), className);
}

const std::vector<TitleRow>& titleTable() {
  static const std::vector<TitleRow> rows = {
#include "audio/title_rows.inc"
  };
  return rows;
}

const TitleRow* findTitle(std::string_view className) { return findRow(titleTable(), className); }

}  // namespace zl
