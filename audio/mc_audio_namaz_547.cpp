/*
 * The last frame script finds the next clip through the parent only when it runs, so a missing
 * parent or slot simply ends the chain after the stop.
 */
#include "audio/mc_audio_namaz_547.h"

#include "audio/segment_clip.h"

namespace zl {

mcAudioNamaz_547::mcAudioNamaz_547(Runtime& rt, const SymbolDef& symbol) : Clip(rt, symbol) {
  if (totalFrames() < kHandOverFrame)
    rt.log(className() + " has " + std::to_string(totalFrames()) + " frames; it never reaches " +
           "the hand-over at frame " + std::to_string(kHandOverFrame));
  addFrameScript(kWaitFrame, [this] { stop(); });
  addFrameScript(kHandOverFrame, [this] {
    stop();
    par = Ref<Clip>(parentClip());
    if (Clip* book = par.get())
      if (Clip* next = book->childAs<Clip>("mcSound2")) {
        // A RepeatLine course left by an earlier line tap would halt it at its first end.
        SegmentClip::playThrough(next);
        next->gotoAndPlay(kNextStartFrame);
      }
  });
}

}  // namespace zl
