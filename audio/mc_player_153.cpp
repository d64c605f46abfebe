/*
 * Button clicks drive the parent clip directly, while an enter-frame handler compares the
 * speaker's playing state with the parent's and corrects it when they differ. Parent and speaker
 * are looked up afresh on each use, so either may be absent.
 */
#include "audio/mc_player_153.h"

#include "audio/segment_clip.h"

namespace zl {

mcPlayer_153::mcPlayer_153(Runtime& rt, const SymbolDef& symbol) : Clip(rt, symbol) {
  addFrameScript(1, [this] {
    if (DisplayObject* b = child("btnPlay"))
      b->addListener(ev::Click, *this, "playHandler", [this](Event& e) { playHandler(e); });
    if (DisplayObject* b = child("btnPause"))
      b->addListener(ev::Click, *this, "pauseHandler", [this](Event& e) { pauseHandler(e); });
    // Still until its clip sounds.
    if (Clip* speaker = childAs<Clip>("mcSpeaker")) speaker->gotoAndStop(1);
  });
  // Anything that silences the clip (Pause, a page's stop of all sound) stills the speaker too.
  rt.addEnterFrame(
      *this, "followHost", [this] { followHost(); },
      [this] {
        Clip* host = parentClip();
        Clip* speaker = childAs<Clip>("mcSpeaker");
        return speaker && host && speaker->isPlaying() != host->isPlaying();
      });
}

void mcPlayer_153::followHost() {
  Clip* host = parentClip();
  Clip* speaker = childAs<Clip>("mcSpeaker");
  // Repeats the enter-frame condition, so a call with a missing clip or matching states changes
  // nothing.
  if (!host || !speaker || speaker->isPlaying() == host->isPlaying()) return;
  if (host->isPlaying())
    speaker->play();
  else
    speaker->gotoAndStop(1);
}

void mcPlayer_153::playHandler(Event&) {
  if (Clip* host = parentClip()) {
    // Replaces a line-repeat course left by a line tap, so Play carries on past the current line's
    // end.
    SegmentClip::playThrough(host);
    host->play();
  }
  if (Clip* speaker = childAs<Clip>("mcSpeaker")) speaker->play();
}

void mcPlayer_153::pauseHandler(Event&) {
  if (Clip* host = parentClip()) host->stop();
  // Stopping the speaker here too leaves both states equal, so followHost does not rewind it to
  // frame 1.
  if (Clip* speaker = childAs<Clip>("mcSpeaker")) speaker->stop();
}

}  // namespace zl
