#pragma once
// The recitation segment clips: one behaviour driven by the segment table. The clip waits at
// frame 1; a line's label starts its segment; at a repeating end it stops and, while LOOPING is
// on, stops all sound and plays the line FRAME_STR names again; at a plain end it only stops.

#include <vector>

#include "audio/recitation_tables.h"
#include "runtime/runtime.h"

namespace zl {

class SegmentClip : public Clip {
 public:
  SegmentClip(Runtime& rt, const SymbolDef& symbol, const SegmentRow& row);
  const std::vector<SegmentEnd>& ends() const { return ends_; }

  // Ends that follow the audio: each line's segment ends on the frame before the next line's
  // label, the last on the clip's last frame. Labels "_1", "_2", ... in number order.
  static std::vector<SegmentEnd> endsFromLabels(const Clip& c);

 private:
  void repeatingEnd();
  std::vector<SegmentEnd> ends_;
};

void addSegmentClasses(ClassRegistry& reg);

}  // namespace zl
