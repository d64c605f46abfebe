// Sound control: the one stop of all sound, and the Play and Pause buttons of "main".

#include "shell/zelvaro.h"

namespace zl {

namespace {
// Root frames up to this are the start-up screens, where there is no book to look into.
constexpr int kLastFrameWithoutBook = 3;

Clip* slot(DisplayObject* parent, const char* name) {
  return parent ? parent->childAs<Clip>(name) : nullptr;
}

// The narration slots of the page shown: the page's own and the one inside its content.
Clip* pageNarration(Clip* book) { return slot(book, "mcSound0"); }
Clip* contentNarration(Clip* book) {
  return slot(book ? book->child("clip") : nullptr, "mcSound0");
}
}  // namespace

void Zelvaro::stopAllSounds() {
  if (const auto& title = state().sndChannel) title->stop();
  runtime().sound().stopAll();
  if (currentFrame() <= kLastFrameWithoutBook) return;
  Clip* b = book();
  if (!b) return;
  // Halted where they stand: callers restart or resume them from there.
  for (Clip* c :
       {slot(b, "mcSound0"), slot(b, "mcSound1"), slot(b, "mcSound2"), contentNarration(b)})
    if (c) c->stop();
}

void Zelvaro::playPageSound(Event&) {
  stopAllSounds();
  Clip* b = book();
  if (Clip* c = pageNarration(b)) c->play();
  if (Clip* c = contentNarration(b)) c->play();
}

void Zelvaro::stopAllHandler(Event&) {
  // Pause stops and nothing else: the Play button keeps its visibility.
  stopAllSounds();
}

}  // namespace zl
