/*
 * Copies the event and describes it as text; fieldText handles params itself and leaves other
 * names to Event.
 */
#include "input/touch_tool_event.h"

#include <sstream>

namespace zl {

std::unique_ptr<Event> TouchToolEvent::clone() const {
  return std::make_unique<TouchToolEvent>(type(), params, bubbles(), cancelable());
}

std::string TouchToolEvent::toString() const {
  return formatToString("TouchToolEvent", {"params", "type", "bubbles", "cancelable"});
}

std::string TouchToolEvent::fieldText(const std::string& field) const {
  if (field == "params") {
    // A point at 3.5, 4 after one press reads "(x=3.5, y=4, z=1)".
    std::ostringstream s;
    s << "(x=" << params.x << ", y=" << params.y << ", z=" << params.z << ")";
    return s.str();
  }
  return Event::fieldText(field);
}

}  // namespace zl
