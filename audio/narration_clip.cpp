/*
 * Builds narration clips from table rows: each constructor resolves its end frame, logs frames
 * that do not fit, then attaches scripts at frame 2, the Play frame and the end. The registered
 * factories choose the class by the row's family and pass in the app state, through which the
 * scripts reach the root's Play button.
 */
#include "audio/narration_clip.h"

#include "host/book_host.h"
#include "host/hosted_classes.h"

namespace zl {

namespace {
constexpr int kHideFrame = 2;

void showPlayButton(const AppState& app, bool visible) {
  if (BookHost* root = app.ROOT.get())
    if (DisplayObject* play = root->playButton()) play->setVisible(visible);
}

// A blank end frame follows the audio: the frame before "s", or a list clip's last frame.
int endFrameOf(const Clip& c, const NarrationRow& row) {
  // A fixed end wins over the labels; with 0 and "s" on frame 901, the end is 900.
  if (row.end > 0) return row.end;
  if (row.family == NarrationFamily::List) return c.totalFrames();
  if (c.hasLabel("s")) return c.frameOf("s") - 1;
  c.runtime().log(c.className() + " has no \"s\" frame; it ends on its last frame");
  return c.totalFrames();
}

void checkFrames(const Clip& c, int play, int end) {
  // When this holds, no two of the clip's scripts share a frame. A misfit is only logged, and the
  // scripts are still added.
  if (kHideFrame < play && play < end && end <= c.totalFrames()) return;
  c.runtime().log(c.className() + ": Play frame " + std::to_string(play) + " and end frame " +
                  std::to_string(end) + " do not fit its " + std::to_string(c.totalFrames()) +
                  " frames");
}
}  // namespace

// The Clip base is built before end_, so endFrameOf can already read this clip's labels and frame
// count.
NarrationClip::NarrationClip(Runtime& rt, const SymbolDef& symbol, AppState& app,
                             const NarrationRow& row)
    : Clip(rt, symbol), Hosted(app), play_(row.play), end_(endFrameOf(*this, row)) {
  checkFrames(*this, play_, end_);
  addFrameScript(kHideFrame, [this] { showPlayButton(app_, false); });
  addFrameScript(play_, [this] {
    stop();
    showPlayButton(app_, true);
  });
  addFrameScript(end_, [this] {
    if (hasLabel("s")) {
      gotoAndStop("s");
    } else {
      // Without an "s" label the clip rests on the end frame itself.
      stop();
    }
  });
}

ListNarrationClip::ListNarrationClip(Runtime& rt, const SymbolDef& symbol, AppState& app,
                                     const NarrationRow& row)
    : Clip(rt, symbol), Hosted(app), play_(row.play), end_(endFrameOf(*this, row)) {
  checkFrames(*this, play_, end_);
  addFrameScript(kHideFrame, [this] { showPlayButton(app_, false); });
  addFrameScript(play_, [this] { showPlayButton(app_, true); });
  addFrameScript(end_, [this] { stop(); });
}

void addNarrationClasses(ClassRegistry& reg, const HostLinkPtr& link) {
  for (const NarrationRow& row : narrationTable()) {
    // The factories keep this pointer, so the table's rows must stay in place for as long as clips
    // can be created.
    const NarrationRow* r = &row;
    if (row.family == NarrationFamily::List)
      reg.add(row.className, [link, r](Runtime& rt, const SymbolDef& s) {
        return std::make_unique<ListNarrationClip>(rt, s, link->state(rt), *r);
      });
    else
      reg.add(row.className, [link, r](Runtime& rt, const SymbolDef& s) {
        return std::make_unique<NarrationClip>(rt, s, link->state(rt), *r);
      });
  }
}

}  // namespace zl
