#pragma once
// The page book `mcCon`: one frame per page. Each page entry stops all sound and restarts the
// page's narration; long pages scroll under a kinetic scroller; the last page offers donations.
// A page's text reads in the viewport between its header `mcHead` and the controls' band
// `mcBand`, both placed over the content; the cue `mcMore` on the band shows while the page goes
// on below. The wheel, the arrow keys and Page Up/Down scroll and turn the pages.

#include <cstdint>

#include "book/page_kinds.h"
#include "host/app_state.h"
#include "runtime/runtime.h"
#include "runtime/scroll/scroll_area.h"

namespace zl {

class mcCon_18 : public Clip, protected Hosted {
 public:
  mcCon_18(Runtime& rt, const SymbolDef& symbol, AppState& app);
  ~mcCon_18() override;

  void setScroller(DisplayObject* content);
  void setClipScroll();  // arms the content of the page shown at the moment of the call
  // How far the content has scrolled since the last press, in whole units.
  int getDiff() const;
  void payPalHandler(Event& e);
  void bankHandler(Event& e);

  // Where the viewport ends: the top of the controls' band (the stage's foot without one).
  double viewBottom() const;
  // Scrolls the page shown by `units` (> 0 towards its end); false when it is at that end or
  // does not scroll.
  bool scrollPage(double units);
  void onWheel(WheelEvent& e);
  void onKey(KeyEvent& e);

  // The page scroller, made at the first arming; its pressed() is the authored `_mouseOver`.
  ScrollArea _scroller;
  std::int32_t stY = 0;  // |y| of the content at the last press

 private:
  void enterPage(int page);
  void restart(Clip* slot);
  // The pages either side of the one on show, made ready while the window idles.
  void prepareNeighbours(int page);
  void wireDonations();
  // How far the page's content runs past the viewport; 0 when it fits.
  double pageOverflow(DisplayObject* content) const;
  void updateMoreCue();
  // The reader is on the book: "main" shown, no credits screen, page dialog or bookmark list.
  bool reading() const;
  double shownOverflow_ = 0;  // of the content on show, measured on entering its page
};

}  // namespace zl
