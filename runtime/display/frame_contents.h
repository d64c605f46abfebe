#pragma once
// What a frame of a clip would show, read from the document alone: the texts it would lay out
// and the pictures it would draw, with where on the stage. Nothing is built and no action runs,
// so a frame not on show can be looked at ahead of being entered.

#include <vector>

#include "runtime/display/display_object.h"
#include "runtime/document/document.h"

namespace zl {

// Local units to stage units: the tree only translates and scales.
struct StagePlace {
  double sx = 1, sy = 1, tx = 0, ty = 0;
  StagePlace then(const Transform& t) const {  // t applied first, in this space
    return {sx * t.scaleX, sy * t.scaleY, tx + sx * t.x, ty + sy * t.y};
  }
  double mapX(double x) const { return tx + sx * x; }
  double mapY(double y) const { return ty + sy * y; }
};

struct ShownText {
  const TextDef* def;  // shows its own authored text
  StagePlace at;
};

struct ShownBitmap {
  const BitmapDef* def;
  StagePlace at;
};

struct FrameContents {
  std::vector<ShownText> texts;
  std::vector<ShownBitmap> bitmaps;
};

// `at` is where `clip` stands on the stage. Children a frame builds are seen as they appear, on
// their first frame; placements that also cover `shownFrame` are already live and are left out
// (0 leaves none out). Hidden placements show nothing.
FrameContents frameContents(const Document& doc, const SymbolDef& clip, int frame,
                            const StagePlace& at, int shownFrame = 0);

// Where a live element stands on the stage; false when it or an ancestor is hidden.
bool stagePlaceOf(const DisplayObject& o, StagePlace& out);

}  // namespace zl
