#pragma once
// An image loader view: a picture of the install directory, loaded at run time and drawn at a
// size of its own (0 by 0 until a picture has loaded). A picture that does not load leaves the
// view empty.

#include <functional>
#include <string>

#include "runtime/display/elements.h"

namespace zl {

namespace detail {
// Built before the Bitmap base, which keeps a pointer to it; the symbol's name is its own.
struct OwnSymbol {
  explicit OwnSymbol(std::string className)
      : name_(std::move(className)), own_(name_, SymbolKind::Bitmap) {}
  std::string name_;
  SymbolDef own_;
};
}  // namespace detail

class ImageLoader : private detail::OwnSymbol, public Bitmap {
 public:
  explicit ImageLoader(Runtime& rt, std::string className = "ImageLoader");

  // Starts loading `path` (relative to the install directory); the completion arrives between
  // frames with whether it loaded and the picture's own size.
  void load(const std::string& path, std::function<void(bool ok, int width, int height)> done);
  bool loaded() const { return !own_.bitmap().file.empty(); }
  const std::string& file() const { return own_.bitmap().file; }
  void setSize(double width, double height);
  // Drawn with smoothing (bilinear scaling): the only way the compositor scales pictures.
  void setSmoothing(bool on) { smoothing_ = on; }
  bool smoothing() const { return smoothing_; }

 private:
  bool smoothing_ = false;
};

}  // namespace zl
