#include "audio/title_clip.h"

#include "audio/segment_clip.h"
#include "runtime/class_rows.h"
#include "shell/zelvaro.h"

namespace zl {

TitleClip::TitleClip(Runtime& rt, const SymbolDef& symbol, const TitleRow& row)
    : Clip(rt, symbol), row_(row) {
  addFrameScript(1, [this] { firstFrame(); });
}

void TitleClip::firstFrame() {
  parents = Ref<Clip>(parentClip());
  if (DisplayObject* play = child("btnPlay"))
    play->addListener(ev::Click, *this, "cliskHandler", [this](Event& e) { cliskHandler(e); });
  // After the page's entry stopped all sound, so the title is heard from its start.
  snd = runtime().sound().play(row_.sound);
  Zelvaro::sndChannel = snd;
}

void TitleClip::cliskHandler(Event&) {
  Zelvaro::stopAllSounds();
  Clip* book = parents.get();
  Clip* recitation = book ? book->childAs<Clip>("mcSound1") : nullptr;
  if (!recitation) return;
  SegmentClip::playThrough(recitation);
  if (*row_.start)
    recitation->gotoAndPlay(row_.start);
  else
    recitation->play();
}

void addTitleClasses(ClassRegistry& reg) { addRowClasses<TitleClip>(reg, titleTable()); }

}  // namespace zl
