#include "input/swipe.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zl {

namespace {
// Far off the stage either way; keeps the cast and the differences below within int.
constexpr double kFarthest = 1e6;

// Truncation toward zero, as the thresholds are counted; a point far off the stage (or not a
// number) is held at a bound first, since converting it to int would be undefined.
int whole(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<int>(std::clamp(v, -kFarthest, kFarthest));
}
}  // namespace

void SwipeState::press(const TouchPoint& p) {
  _objTouchOrigin = p;
  _iMouseStartY = whole(p.y);
  _iMouseStartX = whole(p.x);
  _strTouchDirection.clear();
}

SwipeStep SwipeState::release(const TouchPoint& p) {
  if (!_objTouchOrigin) return SwipeStep::None;  // the press came before the tool existed
  _iMouseCurrY = whole(p.y);
  _iMouseCurrX = whole(p.x);
  i_diffX = std::abs(_iMouseStartX - _iMouseCurrX);
  i_diffY = std::abs(_iMouseStartY - _iMouseCurrY);
  SwipeStep step = SwipeStep::None;
  if (i_diffY >= i_diffX) {
    _strTouchDirection = _iMouseStartY > _iMouseCurrY ? "up" : "down";
  } else if (_iMouseStartX < _iMouseCurrX) {
    _strTouchDirection = "right";
    if (i_diffX > 100) step = SwipeStep::Next;
  } else {
    _strTouchDirection = "left";
    if (i_diffX > 100) step = SwipeStep::Previous;
  }
  _objTouchOrigin.reset();
  _iMouseStartY = 0;
  _iMouseStartX = 0;
  _strTouchDirection.clear();
  return step;
}

}  // namespace zl
