#pragma once
// What changed on the stage since the window last composed it: the bounds that changed elements
// were drawn at, and the elements whose new bounds are still to be measured. Past a few dozen
// changes, or for a change that is not an element's, the whole stage is redrawn.

#include <vector>

#include "runtime/core/lifetime.h"
#include "runtime/display/display_object.h"

namespace zl {

// Device pixels of a frame.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  long area() const { return empty() ? 0 : static_cast<long>(width) * height; }
  bool intersects(const PixelRect& o) const {
    return !empty() && !o.empty() && x < o.x + o.width && o.x < x + width && y < o.y + o.height &&
           o.y < y + height;
  }
  PixelRect united(const PixelRect& o) const;
  PixelRect clippedTo(int w, int h) const;
};

struct Damage {
  bool full = true;
  std::vector<Rect> old;                    // stage units
  std::vector<Ref<DisplayObject>> changed;  // new bounds to measure
};

}  // namespace zl
