#pragma once
// What the owners of a kinetic scroller hand to its drag: the stage point of a pointer event.

#include "runtime/display/display_object.h"

namespace zl {

// The origin for an event that is not a pointer event.
inline Point stagePointOf(const Event& e) {
  if (auto* p = dynamic_cast<const PointerEvent*>(&e)) return {p->stageX, p->stageY};
  return {};
}

}  // namespace zl
