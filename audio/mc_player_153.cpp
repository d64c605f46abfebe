/*
 * Lets a play and a pause button drive the timeline of the clip that holds this player, together
 * with the mcSpeaker clip inside it. The buttons are wired on frame 1, and a missing button,
 * parent or speaker is skipped.
 */
#include "audio/mc_player_153.h"

namespace zl {

mcPlayer_153::mcPlayer_153(Runtime& rt, const SymbolDef& symbol) : Clip(rt, symbol) {
  addFrameScript(1, [this] {
    if (DisplayObject* b = child("btnPlay"))
      b->addListener(ev::Click, *this, "playHandler", [this](Event& e) { playHandler(e); });
    if (DisplayObject* b = child("btnPause"))
      b->addListener(ev::Click, *this, "pauseHandler", [this](Event& e) { pauseHandler(e); });
  });
}

void mcPlayer_153::playHandler(Event&) {
  if (Clip* host = parentClip()) host->play();
  if (Clip* speaker = childAs<Clip>("mcSpeaker")) speaker->play();
}

void mcPlayer_153::pauseHandler(Event&) {
  if (Clip* host = parentClip()) host->stop();
  if (Clip* speaker = childAs<Clip>("mcSpeaker")) speaker->stop();
}

}  // namespace zl
