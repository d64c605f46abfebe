#include "links/mc_icon_1049.h"

namespace zl {

mcIcon_1049::mcIcon_1049(Runtime& rt, const SymbolDef& symbol) : Clip(rt, symbol) {
  // The document has no image loader kind: the clip makes its own, above what it places.
  auto loader = std::make_unique<ImageLoader>(rt, "ImageLoader");
  loader->setName("pic");
  pic_ = Ref<ImageLoader>(static_cast<ImageLoader*>(addChild(std::move(loader))));
}

void mcIcon_1049::load(const std::string& logo) {
  ImageLoader* loader = pic_.get();
  if (!loader || logo.empty()) return;
  Ref<mcIcon_1049> self(this);
  loader->load(logo, [self](bool ok, int, int) {
    if (!self) return;
    if (ok)
      self->loadComplete();
    else
      self->ioComplete();
  });
}

void mcIcon_1049::loadComplete() {
  // Stretched to the square: the logos are drawn square.
  if (ImageLoader* loader = pic_.get()) {
    loader->setSize(kSize, kSize);
    loader->setSmoothing(true);
  }
}

}  // namespace zl
