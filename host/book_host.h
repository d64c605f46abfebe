#pragma once
// What the clips above the runtime ask of the book's host, the root: the book, its Play button,
// the one stop of all sound and the moves of the book. The book, the audio, the bookmarks, the
// credits and the links are built against this, never against the root's own class, so none of
// them depends on the shell.

#include "runtime/runtime.h"

namespace zl {

class BookHost : public Clip {
 public:
  using Clip::Clip;

  // Silences the title channel, all sound and the page's four slots, halted where they stand.
  virtual void stopAllSounds() = 0;

  // The book on "main" and the root's Play button; nullptr where absent.
  virtual Clip* book() const = 0;
  virtual DisplayObject* playButton() const = 0;

  // Every move of the book, whoever asks (the controls, swipes and keys, a chapter menu, the
  // bookmark list, the page dialog, the place kept between runs) goes to the page through here,
  // under one Play-button rule, "Play waits for the page": Play hides before the move, and only
  // the new page's narration shows it again, once it reaches its Play frame. A page without a
  // narration shows no Play. The controls (previous, next, the page number) follow the move.
  virtual void turnBookTo(int page) = 0;
  // A swipe's moves: the next page and the previous one, only on "main" and within the book.
  virtual void gotoLeft() = 0;
  virtual void gotoRight() = 0;
};

}  // namespace zl
