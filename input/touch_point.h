#pragma once

namespace zl {

// A pointer position in the touch tool's space, with the number of presses seen so far.
struct TouchPoint {
  double x = 0, y = 0;
  int z = 0;
};

}  // namespace zl
