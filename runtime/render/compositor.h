#pragma once
// Draws the display tree into an RGBA frame with the runtime's own compositor, the same code for
// the window, capture and the driver's shot.

#include <memory>
#include <optional>
#include <string>

#include "runtime/display/display_object.h"
#include "runtime/display/frame_contents.h"
#include "runtime/render/damage.h"
#include "runtime/services/services.h"

namespace zl {

class TextEngine;

class Compositor {
 public:
  Compositor(std::string installDir, TextEngine& text);
  ~Compositor();
  // Draws `top` and its visible subtree in stage units into `frame` (resized to width x height
  // of the stage times `scale`).
  // With `track`, every element drawn remembers where (DisplayObject::drawnBounds), so later
  // changes can be redrawn alone: only the window's compositor tracks.
  void draw(const DisplayObject& top, Image& frame, double stageWidth, double stageHeight,
            double scale = 1.0, bool track = false);

  // The window's redraw of a stage it drew with tracking into a frame of this size and scale:
  // either the whole stage, or these few rectangles (changed elements' old and new bounds,
  // measured here, merged). Full when the damage is, when the tracked frame differs, or when
  // the rectangles would cover more than half the frame.
  struct Redraw {
    bool full = true;
    std::vector<PixelRect> rects;
  };
  Redraw plan(const Damage& damage, int frameWidth, int frameHeight, double scale);
  // Redraws the stage inside `r` alone, clipped to it; true when its pixels changed.
  bool drawRegion(const DisplayObject& stage, Image& frame, double scale, const PixelRect& r);

  // Ahead of a frame not on show yet, so drawing it finds its work done: lays a text out
  // through the text engine (its authored text) and rasterises its glyphs, or decodes and scales
  // a picture, each placed at `at` (stage units) exactly as drawing it would. Both at the scale
  // and size of the frame last drawn with tracking, the window's; before any such frame, nothing.
  // Nothing is painted, and glyphs are left for the frame itself once their cache is half full,
  // so preparing never has it dropped under the page on show.
  void prepareText(const ShownText& text);
  // The same with another text than its authored one, as code will write it there.
  void prepareText(const ShownText& shown, const std::string& text);
  void preparePicture(const ShownBitmap& bitmap);
  // Before the first frame drawn with tracking, its size and scale, so that preparing can begin
  // ahead of it: a page that starts in pieces makes its first frame's texts and pictures ready
  // first, each in a task of its own.
  void expectFrame(int width, int height, double scale);
  // A picture file that was missing is there now: it is read when next drawn or prepared.
  void pictureArrived(const std::string& file);
  // What the caches behind drawing have done and hold: pictures decoded so far, the bytes of
  // their scaled copies, glyphs rasterised, texts' masks that drawing gathered glyph by glyph.
  // Work found ready adds to none of it.
  struct CacheCounts {
    int pictureDecodes = 0;
    size_t scaledPictureBytes = 0;
    size_t glyphs = 0;
    size_t masksGathered = 0;
  };
  CacheCounts cacheCounts() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Larger than any picture the stage can show; checked against the header before decoding.
constexpr unsigned kMaxPictureSide = 4096;
// nullopt, with a warning naming the file, for a missing, broken or oversized PNG, or one that
// is no regular file inside `folder` (see folder_file.h).
std::optional<Image> readPng(const std::string& folder, const std::string& name);
// The size its header claims, checked as readPng checks it: false, warned, for a file refused.
bool readPngSize(const std::string& folder, const std::string& name, int& width, int& height);
// A file of its own folder.
std::optional<Image> readPng(const std::string& path);
bool writePng(const Image& image, const std::string& path);

}  // namespace zl
