#include "input/touch_tool.h"

#include "input/touch_type.h"

namespace zl {

void TouchTool::InitTouchMode() {
  // Every source name, known or not, reads the pointer on the stage.
  Container& stage = runtime().stage();
  stage.addListener(ev::PointerDown, *this, "touchPress", [this](Event& e) {
    ++touchCTR;  // a press counts itself before its point is made
    send(TouchToolEvent::TOUCH_DOWN, e);
  });
  stage.addListener(ev::PointerMove, *this, "touchMove",
                    [this](Event& e) { send(TouchToolEvent::TOUCH_MOVE, e); });
  stage.addListener(ev::PointerUp, *this, "touchRelease",
                    [this](Event& e) { send(TouchToolEvent::TOUCH_UP, e); });
}

void TouchTool::send(const std::string& type, const Event& e) {
  const auto* p = dynamic_cast<const PointerEvent*>(&e);
  if (!p) return;
  Point local = globalToLocal({p->stageX, p->stageY});
  TouchToolEvent out(type, TouchPoint{local.x, local.y, touchCTR});
  dispatch(out);
}

}  // namespace zl
