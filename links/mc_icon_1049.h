#pragma once
// The icon clip of a strip item: its image loader `pic` shows the item's logo at 120 by 120.

#include "runtime/display/image_loader.h"
#include "runtime/runtime.h"

namespace zl {

class mcIcon_1049 : public Clip {
 public:
  static constexpr double kSize = 120;

  mcIcon_1049(Runtime& rt, const SymbolDef& symbol);

  ImageLoader* pic() const { return pic_.get(); }
  // Gives the loader its picture; nothing is shown or reported when it does not load.
  void load(const std::string& logo);
  void loadComplete();
  void ioComplete() {}

 private:
  Ref<ImageLoader> pic_;
};

}  // namespace zl
