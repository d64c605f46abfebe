#pragma once
// Frames of a clip made ready ahead of being shown, one small item at a time, while the platform
// has nothing else to do: each text they would show laid out, each picture decoded and scaled as
// it would be drawn, so entering one of them later finds its layouts and pictures in the caches.

#include <cstddef>
#include <string>
#include <vector>

#include "runtime/core/lifetime.h"
#include "runtime/display/frame_contents.h"

namespace zl {

class Clip;
class Compositor;
class TextField;

class FramePreparation {
 public:
  // An item takes up to a few milliseconds (a long paragraph shaped, a large picture decoded):
  // one is begun only when the next tick or timer is at least this far away.
  static constexpr double kDueMarginMs = 8;
  // Whether a platform may prepare an item now: its frame on show is presented, no input or other
  // event waits, nothing glides or fades (those redraw the stage every refresh) and nothing is
  // due within the margin.
  static bool mayPrepare(bool presented, bool eventWaiting, bool animating, double msUntilDue);

  explicit FramePreparation(const Document& doc) : doc_(doc) {}

  // Replaces whatever is still to prepare: these frames of `clip`, in this order. What a frame
  // shares with the one on show is live already and is left out.
  void request(const Clip& clip, std::vector<int> frames);
  // Texts that code will write into `field` where it stands (the page number the controls show
  // for the pages next to this one), made ready before any frame: replaces the last such
  // request, not the frames'.
  void requestTexts(const TextField& field, std::vector<std::string> texts);
  void clear();
  // Something is left to prepare and its clip still lives.
  bool pending() const;
  // Prepares one item through `compositor` (whose text engine lays the texts out); false when
  // nothing was left.
  bool step(Compositor& compositor);
  long itemsPrepared() const { return prepared_; }

 private:
  bool nextItem();  // collects frames until an item is at hand

  const Document& doc_;
  Ref<const TextField> field_;
  std::vector<std::string> fieldTexts_;  // still to prepare, first at the back
  Ref<const Clip> clip_;
  int shownFrame_ = 0;
  std::vector<int> frames_;  // still to collect, first at the back
  FrameContents contents_;   // of the frame being prepared
  size_t text_ = 0, bitmap_ = 0;
  long prepared_ = 0;
};

}  // namespace zl
