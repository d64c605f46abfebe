#include "audio/segment_clip.h"

#include "host/book_host.h"
#include "host/hosted_classes.h"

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

SegmentClip::SegmentClip(Runtime& rt, const SymbolDef& symbol, AppState& app, const SegmentRow& row)
    : Clip(rt, symbol),
      Hosted(app),
      row_(row),
      ends_(row.ends.empty() ? endsFromLabels(*this) : row.ends) {
  checkEnds(*this, ends_);
  addFrameScript(1, [this] { stop(); });
  for (const SegmentEnd& e : ends_) addFrameScript(e.frame, [this, e] { segmentEnd(e); });
  // The band moves on the very frame a line begins, however the clip got there; a label on an
  // end (reported above) keeps the end's action.
  for (int n = 1; hasLabel(lineLabel(n)); ++n) {
    const int f = frameOf(lineLabel(n));
    bool taken = f == 1;
    for (const SegmentEnd& e : ends_) taken = taken || e.frame == f;
    if (!taken) addFrameScript(f, [this] { markLine(); });
  }
  // Stops, and resumes within a line, are caught on the next tick; while the band shows the
  // line being played there is nothing to do (a line's first frame has its own action).
  rt.addEnterFrame(
      *this, "markLine", [this] { markLine(); },
      [this] { return (isPlaying() ? lineAt(currentFrame()) : 0) != markedLine_; });
}

SegmentClip::~SegmentClip() {
  if (TextField* t = marked_.get()) t->setBand(0);
}

TextField* SegmentClip::lineText(int line) const {
  if (line <= 0 || row_.firstLine <= 0) return nullptr;
  Clip* book = parentClip();
  DisplayObject* content = book ? book->child("clip") : nullptr;
  if (!content) return nullptr;
  // The content compiler names a page's Arabic lines CONTENT_arabicN, in their order.
  int index = row_.firstLine + line - 1;
  for (const auto& c : content->children()) {
    if (c->kind() != DisplayKind::Text) continue;
    const std::string& cls = c->className();
    const size_t at = cls.rfind("_arabic");
    if (at == std::string::npos || at + 7 == cls.size() ||
        cls.find_first_not_of("0123456789", at + 7) != std::string::npos)
      continue;
    if (--index == 0) return static_cast<TextField*>(c.get());
  }
  return nullptr;
}

void SegmentClip::markLine() {
  const int line = isPlaying() ? lineAt(currentFrame()) : 0;
  if (line == markedLine_) return;
  markedLine_ = line;
  if (TextField* was = marked_.get()) was->setBand(0);
  TextField* now = lineText(line);
  if (now) now->setBand(kLineBand);
  marked_ = Ref<TextField>(now);
}

int SegmentClip::lineAt(int frame) const {
  if (ends_.empty() || frame > ends_.back().frame) return 0;
  int line = 0;
  for (int n = 1; hasLabel(lineLabel(n)) && frameOf(lineLabel(n)) <= frame; ++n) line = n;
  return line;
}

void SegmentClip::playLine(Clip& c, const std::string& label) {
  if (auto* s = dynamic_cast<SegmentClip*>(&c)) s->course_ = Course::RepeatLine;
  c.gotoAndPlay(label);
}

void SegmentClip::playThrough(Clip* c) {
  if (auto* s = dynamic_cast<SegmentClip*>(c)) s->course_ = Course::Through;
}

void SegmentClip::segmentEnd(const SegmentEnd& end) {
  if (course_ == Course::RepeatLine) {
    if (end.plain)
      stop();
    else
      repeatingEnd();
    return;
  }
  // Played through, every end but the last lets the next line follow on.
  if (end.frame != ends_.back().frame) return;
  if (app_.LOOPING)
    startAgain();
  else
    stop();
}

void SegmentClip::startAgain() {
  // From the first line's label; a clip without one from the frame after its waiting stop. A
  // start on the last end itself would run this again at once: the clip rests there instead.
  const int first = hasLabel(lineLabel(1)) ? frameOf(lineLabel(1)) : 2;
  if (first >= ends_.back().frame) {
    stop();
    return;
  }
  gotoAndPlay(first);
}

void SegmentClip::repeatingEnd() {
  stop();
  if (!app_.LOOPING) return;
  app_.stopAllSounds();
  // The line chosen last on any page; a label this clip lacks leaves it stopped, unreported.
  gotoAndPlay(app_.FRAME_STR);
}

void addSegmentClasses(ClassRegistry& reg, const HostLinkPtr& link) {
  addRowClasses<SegmentClip>(reg, link, segmentTable());
}

}  // namespace zl
