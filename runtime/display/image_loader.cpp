/*
 * A bitmap view that owns its symbol, so a finished load or setSize can rewrite the file and size
 * that the Bitmap base reads through its pointer.
 */
#include "runtime/display/image_loader.h"

#include "runtime/runtime.h"

namespace zl {

ImageLoader::ImageLoader(Runtime& rt, std::string className)
    : detail::OwnSymbol(std::move(className)), Bitmap(rt, own_) {}

void ImageLoader::load(const std::string& path,
                       std::function<void(bool ok, int width, int height)> done) {
  Ref<ImageLoader> self(this);
  runtime().loadImage(path, *this, [self, path, done = std::move(done)](bool ok, const Image& img) {
    ImageLoader* me = self.get();
    if (!me) return;
    if (ok) {
      me->own_.bitmap().file = path;
      // A side already above 0 is kept: after setSize(100, 0), a 640 by 480 picture shows at 100
      // by 480.
      if (me->own_.bitmap().width <= 0) me->own_.bitmap().width = img.width;
      if (me->own_.bitmap().height <= 0) me->own_.bitmap().height = img.height;
      me->markChanged();
    }
    if (done) done(ok, img.width, img.height);
  });
}

void ImageLoader::setSize(double width, double height) {
  own_.bitmap().width = width;
  own_.bitmap().height = height;
  markChanged();
}

}  // namespace zl
