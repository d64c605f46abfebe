/*
 * Keeps a button's flag, its group and its shown frame in step: a selection is stored first, then
 * the group clears the other members, then the frame follows.
 */
#include "runtime/controls/radio_button.h"

#include "runtime/controls/radio_group.h"
#include "runtime/display/elements.h"

namespace zl {

namespace {
constexpr int kOffFrame = 1, kOnFrame = 2;
}

RadioButton::RadioButton(Runtime& rt, const SymbolDef& symbol) : Clip(rt, symbol) {
  // Runs on entering frame 1, where it stops the clip or moves it to the selected look.
  addFrameScript(1, [this] { showSelected(); });
  addListener(ev::Tap, *this, "radioTap", [this](Event&) {
    setSelected(true);
    if (RadioGroup* g = group_.get()) g->tapped();
  });
}

RadioButton::~RadioButton() {
  if (RadioGroup* g = group_.get()) g->remove(*this);
}

void RadioButton::setLabel(std::string label) {
  label_ = std::move(label);
  if (auto* text = childAs<TextField>("txtLabel")) text->setText(label_);
}

void RadioButton::setSelected(bool on) {
  selected_ = on;
  if (on)
    if (RadioGroup* g = group_.get()) g->selected(*this);
  showSelected();
}

void RadioButton::showSelected() {
  // A one-frame symbol has no selected look of its own; the state is still kept.
  int frame = selected_ && totalFrames() >= kOnFrame ? kOnFrame : kOffFrame;
  // A new clip is on frame 1 but still playing, so comparing frames alone would let it run on.
  if (currentFrame() != frame || isPlaying()) gotoAndStop(frame);
}

}  // namespace zl
