#pragma once
// Draws the display tree into an RGBA frame with the runtime's own compositor, the same code for
// the window, capture and the driver's shot.

#include <memory>
#include <optional>
#include <string>

#include "runtime/display/display_object.h"
#include "runtime/services/services.h"

namespace zl {

class TextEngine;

class Compositor {
 public:
  Compositor(std::string installDir, TextEngine& text);
  ~Compositor();
  // Draws `top` and its visible subtree in stage units into `frame` (resized to width x height
  // of the stage times `scale`).
  void draw(const DisplayObject& top, Image& frame, double stageWidth, double stageHeight,
            double scale = 1.0);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

std::optional<Image> readPng(const std::string& path);
bool writePng(const Image& image, const std::string& path);

}  // namespace zl
