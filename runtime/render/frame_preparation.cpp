#include "runtime/render/frame_preparation.h"

#include "runtime/display/clip.h"
#include "runtime/display/elements.h"
#include "runtime/render/compositor.h"

namespace zl {

bool FramePreparation::mayPrepare(bool presented, bool eventWaiting, bool animating,
                                  double msUntilDue) {
  return presented && !eventWaiting && !animating && msUntilDue >= kDueMarginMs;
}

void FramePreparation::request(const Clip& clip, std::vector<int> frames) {
  clip_ = {};
  frames_.clear();
  contents_ = {};
  text_ = bitmap_ = 0;
  clip_ = &clip;
  shownFrame_ = clip.currentFrame();
  frames_.assign(frames.rbegin(), frames.rend());
}

void FramePreparation::requestTexts(const TextField& field, std::vector<std::string> texts) {
  field_ = &field;
  fieldTexts_.assign(texts.rbegin(), texts.rend());
}

void FramePreparation::clear() {
  field_ = {};
  fieldTexts_.clear();
  clip_ = {};
  frames_.clear();
  contents_ = {};
  text_ = bitmap_ = 0;
}

bool FramePreparation::pending() const {
  if (field_ && !fieldTexts_.empty()) return true;
  if (!clip_) return false;
  return !frames_.empty() || text_ < contents_.texts.size() || bitmap_ < contents_.bitmaps.size();
}

bool FramePreparation::nextItem() {
  const Clip* clip = clip_.get();
  if (!clip) {
    clear();  // its clip is gone, and with it any reason to prepare
    return false;
  }
  while (text_ >= contents_.texts.size() && bitmap_ >= contents_.bitmaps.size()) {
    if (frames_.empty()) return false;
    const int frame = frames_.back();
    frames_.pop_back();
    contents_ = {};
    text_ = bitmap_ = 0;
    StagePlace at;
    // A frame out of range leaves the contents empty, and the loop moves on to the next.
    if (frame >= 1 && frame <= clip->totalFrames() && stagePlaceOf(*clip, at))
      contents_ = frameContents(doc_, clip->symbol(), frame, at, shownFrame_);
  }
  return true;
}

bool FramePreparation::step(Compositor& compositor) {
  // The field's texts first: one is on show at the very next turn, whichever way it goes.
  if (const TextField* field = field_.get(); field && !fieldTexts_.empty()) {
    const std::string text = std::move(fieldTexts_.back());
    fieldTexts_.pop_back();
    StagePlace at;
    if (stagePlaceOf(*field, at)) compositor.prepareText({&field->def(), at}, text);
    ++prepared_;
    return true;
  }
  if (!field_) fieldTexts_.clear();  // its field is gone
  if (!nextItem()) return false;
  // Texts first: shaping is most of what a turn to a new page costs.
  if (text_ < contents_.texts.size())
    compositor.prepareText(contents_.texts[text_++]);
  else
    compositor.preparePicture(contents_.bitmaps[bitmap_++]);
  ++prepared_;
  return true;
}

}  // namespace zl
