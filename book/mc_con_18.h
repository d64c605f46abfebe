#pragma once
// The page book `mcCon`: one frame per page. Each page entry stops all sound and restarts the
// page's narration; long pages scroll under a kinetic scroller; the last page offers donations.

#include <cstdint>
#include <memory>

#include "book/page_kinds.h"
#include "runtime/runtime.h"
#include "runtime/scroll/drag_point.h"
#include "runtime/scroll/kinetic_scroller.h"

namespace zl {

class mcCon_18 : public Clip {
 public:
  mcCon_18(Runtime& rt, const SymbolDef& symbol);
  ~mcCon_18() override;

  void setScroller(DisplayObject* content);
  void setClipScroll();  // arms the content of the page shown at the moment of the call
  void onTouchDown(Event& e);
  void onTouchMove(Event& e);
  void onTouchUp(Event& e);
  // How far the content has scrolled since the last press, in whole units.
  int getDiff() const;
  void payPalHandler(Event& e);
  void bankHandler(Event& e);

  std::unique_ptr<KineticScroller> _scroller;  // made at the first arming, then reused
  bool _mouseOver = false;                     // a press on the armed content is under way
  std::int32_t stY = 0;                        // |y| of the content at the last press

 private:
  void enterPage(int page);
  void restart(Clip* slot);
  // The pages either side of the one on show, made ready while the window idles.
  void prepareNeighbours(int page);
  void wireDonations();
};

}  // namespace zl
