#pragma once
// Where the portrait stage sits in a window or canvas of any shape: scaled to fit, centred, bars on
// the other sides. Pure arithmetic, shared by drawing and by mapping the pointer back.

#include <algorithm>
#include <cmath>

namespace zl {

struct Letterbox {
  double scale = 1;  // drawable pixels per stage unit, as the frame is drawn
  int x = 0, y = 0;  // the frame's top left corner, in drawable pixels
  int width = 0, height = 0;
  double stageW = 0, stageH = 0;

  // A drawable pixel position (fractions kept) in stage units.
  double stageX(double px) const { return width > 0 ? (px - x) * stageW / width : 0; }
  double stageY(double py) const { return height > 0 ? (py - y) * stageH / height : 0; }
};

// A frame of frameW x frameH pixels centred in the drawable.
inline Letterbox placeFrame(double stageW, double stageH, int frameW, int frameH, int drawableW,
                            int drawableH) {
  Letterbox b;
  b.stageW = stageW;
  b.stageH = stageH;
  b.width = frameW;
  b.height = frameH;
  b.x = (drawableW - frameW) / 2;
  b.y = (drawableH - frameH) / 2;
  b.scale = stageW > 0 ? frameW / stageW : 1;
  return b;
}

// The largest stage that fits the drawable, at whole pixels.
inline Letterbox fitStage(double stageW, double stageH, int drawableW, int drawableH) {
  if (stageW <= 0 || stageH <= 0 || drawableW <= 0 || drawableH <= 0) return {};
  const double s = std::min(drawableW / stageW, drawableH / stageH);
  const int w = std::clamp(static_cast<int>(std::lround(stageW * s)), 1, drawableW);
  const int h = std::clamp(static_cast<int>(std::lround(stageH * s)), 1, drawableH);
  Letterbox b = placeFrame(stageW, stageH, w, h, drawableW, drawableH);
  b.scale = s;
  return b;
}

}  // namespace zl
