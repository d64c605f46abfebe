#include "audio/segment_clip.h"

#include "audio/class_rows.h"
#include "shell/zelvaro.h"

namespace zl {

namespace {
// Appended: GCC 12 warns falsely on "literal" + std::string when optimising.
std::string lineLabel(int n) { return std::string("_").append(std::to_string(n)); }

// A label on frame 1 or on an end would run that frame's stop at once: the line never plays.
void checkEnds(const Clip& c, const std::vector<SegmentEnd>& ends) {
  if (ends.empty()) {
    c.runtime().log(c.className() + " has no segment ends; it only waits at frame 1");
    return;
  }
  int last = 1;
  for (const SegmentEnd& e : ends) {
    if (e.frame <= last || e.frame > c.totalFrames())
      c.runtime().log(c.className() + ": segment end " + std::to_string(e.frame) +
                      " is out of order or past its " + std::to_string(c.totalFrames()) +
                      " frames");
    last = e.frame;
  }
  for (int n = 1; c.hasLabel(lineLabel(n)); ++n) {
    int f = c.frameOf(lineLabel(n));
    bool onEnd = f == 1;
    for (const SegmentEnd& e : ends) onEnd = onEnd || e.frame == f;
    if (onEnd)
      c.runtime().log(c.className() + ": label " + lineLabel(n) + " stands on frame " +
                      std::to_string(f) + ", which stops at once");
  }
}
}  // namespace

std::vector<SegmentEnd> SegmentClip::endsFromLabels(const Clip& c) {
  std::vector<SegmentEnd> out;
  for (int n = 2; c.hasLabel(lineLabel(n)); ++n)
    out.push_back({c.frameOf(lineLabel(n)) - 1, false});
  if (c.hasLabel(lineLabel(1))) out.push_back({c.totalFrames(), false});
  return out;
}

SegmentClip::SegmentClip(Runtime& rt, const SymbolDef& symbol, const SegmentRow& row)
    : Clip(rt, symbol), ends_(row.ends.empty() ? endsFromLabels(*this) : row.ends) {
  checkEnds(*this, ends_);
  addFrameScript(1, [this] { stop(); });
  for (const SegmentEnd& e : ends_) {
    if (e.plain)
      addFrameScript(e.frame, [this] { stop(); });
    else
      addFrameScript(e.frame, [this] { repeatingEnd(); });
  }
}

void SegmentClip::repeatingEnd() {
  stop();
  if (!Zelvaro::LOOPING) return;
  Zelvaro::stopAllSounds();
  // The line chosen last on any page; a label this clip lacks leaves it stopped, unreported.
  gotoAndPlay(Zelvaro::FRAME_STR);
}

void addSegmentClasses(ClassRegistry& reg) { addRowClasses<SegmentClip>(reg, segmentTable()); }

}  // namespace zl
