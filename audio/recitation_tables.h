#pragma once
// The segment clips and the title clips, one row per authored class. Generated from the book's
// recitation and title lists.

#include <string_view>
#include <vector>

namespace zl {

struct SegmentEnd {
  int frame;
  bool plain;  // rests there whatever LOOPING holds
};

struct SegmentRow {
  const char* className;
  int page;          // the page that holds it
  const char* slot;  // "mcSound1" or "mcSound2"
  // Fixed ends, in order; empty when they follow the audio and are read from the clip's labels.
  std::vector<SegmentEnd> ends;
  // The page's Arabic line (from 1) that its line 1 recites; 0 when its lines stand on another
  // page and this one does not show them.
  int firstLine = 1;
};

struct TitleRow {
  const char* className;
  int page;
  const char* sound;  // the title's library linkage name
  const char* start;  // the label of mcSound1 that Play goes to; "" plays it from where it stands
};

const std::vector<SegmentRow>& segmentTable();
const SegmentRow* findSegment(std::string_view className);
const std::vector<TitleRow>& titleTable();
const TitleRow* findTitle(std::string_view className);

}  // namespace zl
