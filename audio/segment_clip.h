#pragma once
// The recitation segment clips: one behaviour driven by the segment table. The clip waits at
// frame 1. Started by a line tap, it plays that line and, at a repeating end while LOOPING is on,
// stops all sound and plays the line FRAME_STR names again; at a plain end it only stops. Started
// any other way (a title's Play, the in-clip player, the chained narration) it plays every line
// in order to its last and then again from its first, so the whole recitation is heard.

#include <cstdint>
#include <string>
#include <vector>

#include "audio/recitation_tables.h"
#include "host/app_state.h"
#include "host/hosted_classes.h"
#include "runtime/runtime.h"

namespace zl {

class SegmentClip : public Clip, protected Hosted {
 public:
  // What the clip does at its segment ends, chosen by whoever starts it.
  enum class Course { Through, RepeatLine };

  SegmentClip(Runtime& rt, const SymbolDef& symbol, AppState& app, const SegmentRow& row);
  ~SegmentClip() override;
  const std::vector<SegmentEnd>& ends() const { return ends_; }
  const SegmentRow& row() const { return row_; }
  Course course() const { return course_; }

  // Ends that follow the audio: each line's segment ends on the frame before the next line's
  // label, the last on the clip's last frame. Labels "_1", "_2", ... in number order.
  static std::vector<SegmentEnd> endsFromLabels(const Clip& c);

  // The line (1, 2, ...) whose segment holds the current frame; 0 before the first line's label
  // or past the last end.
  int lineAt(int frame) const;

  // A line tap: `c` plays `label`, repeated at its end if `c` is a segment clip.
  static void playLine(Clip& c, const std::string& label);
  // Any other start: a segment clip plays on through every line. The caller then starts `c`.
  static void playThrough(Clip* c);

  // The band behind the Arabic of the line being recited.
  static constexpr uint32_t kLineBand = 0x48D4A537;
  // The page's text that shows the line now marked, if any.
  TextField* markedText() const { return marked_.get(); }

 private:
  void markLine();
  TextField* lineText(int line) const;
  void segmentEnd(const SegmentEnd& end);
  void repeatingEnd();
  void startAgain();
  const SegmentRow& row_;
  std::vector<SegmentEnd> ends_;
  Course course_ = Course::Through;
  Ref<TextField> marked_;
  int markedLine_ = 0;
};

void addSegmentClasses(ClassRegistry& reg, const HostLinkPtr& link);

}  // namespace zl
