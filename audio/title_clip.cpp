/*
 * Frame 1 records the parent, hooks the button and shares the title's channel with the app state.
 * The click handler later relies on that recorded parent to find mcSound1.
 */
#include "audio/title_clip.h"

#include "audio/segment_clip.h"
#include "host/book_host.h"
#include "host/hosted_classes.h"

namespace zl {

TitleClip::TitleClip(Runtime& rt, const SymbolDef& symbol, AppState& app, const TitleRow& row)
    : Clip(rt, symbol), Hosted(app), row_(row) {
  addFrameScript(1, [this] { firstFrame(); });
}

void TitleClip::firstFrame() {
  parents = Ref<Clip>(parentClip());
  if (DisplayObject* play = child("btnPlay"))
    play->addListener(ev::Click, *this, "cliskHandler", [this](Event& e) { cliskHandler(e); });
  // After the page's entry stopped all sound, so the title is heard from its start.
  snd = runtime().sound().play(row_.sound);
  app_.sndChannel = snd;
}

void TitleClip::cliskHandler(Event&) {
  // Comes before the lookup, so sound stops even when there is no mcSound1 to start.
  app_.stopAllSounds();
  Clip* book = parents.get();
  Clip* recitation = book ? book->childAs<Clip>("mcSound1") : nullptr;
  if (!recitation) return;
  // Set before the start, so an earlier line tap cannot keep the recitation on one line.
  SegmentClip::playThrough(recitation);
  if (*row_.start)
    recitation->gotoAndPlay(row_.start);
  else
    recitation->play();
}

void addTitleClasses(ClassRegistry& reg, const HostLinkPtr& link) {
  addRowClasses<TitleClip>(reg, link, titleTable());
}

}  // namespace zl
