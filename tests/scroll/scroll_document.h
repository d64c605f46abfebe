#pragma once
// The scroll tests' stage: contents longer and shorter than the stage, one wider, and two long
// halves side by side above a small spot, for tests that press where a content is.

#include "runtime/runtime.h"

namespace zl::test {

inline Document scrollDocument() {
  return parseDocument(R"({
    "stage": {"width": 750, "height": 1334}, "frameRate": 24, "root": "Root",
    "symbols": [
      {"class": "Root", "kind": "clip", "frames": 1, "placements": [
        {"name": "mcLong", "symbol": "Long"},
        {"name": "mcShort", "symbol": "Short"},
        {"name": "mcWide", "symbol": "Wide"},
        {"name": "mcLeft", "symbol": "Half"},
        {"name": "mcRight", "symbol": "Half", "x": 375},
        {"name": "mcSpot", "symbol": "Spot", "y": 1200}]},
      {"class": "Long", "kind": "clip", "placements": [{"symbol": "Tall"}]},
      {"class": "Short", "kind": "clip", "placements": [{"symbol": "Small"}]},
      {"class": "Wide", "kind": "clip", "placements": [{"symbol": "Strip"}]},
      {"class": "Half", "kind": "clip", "placements": [{"symbol": "HalfTall"}]},
      {"class": "Tall", "kind": "shape", "rects": [{"x": 0, "y": 0, "width": 750, "height": 3334}]},
      {"class": "Small", "kind": "shape", "rects": [{"x": 0, "y": 0, "width": 750, "height": 600}]},
      {"class": "Strip", "kind": "shape", "rects": [{"x": 0, "y": 0, "width": 1750, "height": 200}]},
      {"class": "HalfTall", "kind": "shape",
       "rects": [{"x": 0, "y": 0, "width": 375, "height": 3334}]},
      {"class": "Spot", "kind": "shape", "rects": [{"x": 0, "y": 0, "width": 100, "height": 100}]}
    ]})");
}

}  // namespace zl::test
