#pragma once
// The stroke between a press and the next release, measured in whole units.

#include <optional>
#include <string>

#include "input/touch_point.h"

namespace zl {

enum class SwipeStep { None, Next, Previous };

struct SwipeState {
  std::optional<TouchPoint> _objTouchOrigin;
  int _iMouseStartX = 0, _iMouseStartY = 0;
  int _iMouseCurrX = 0, _iMouseCurrY = 0;
  int i_diffX = 0, i_diffY = 0;
  std::string _strTouchDirection;

  void reset() { *this = SwipeState{}; }
  void press(const TouchPoint& p);
  // Ends the stroke; a rightward stroke longer than 100 whole units asks for the next page.
  SwipeStep release(const TouchPoint& p);
};

}  // namespace zl
