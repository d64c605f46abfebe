#pragma once
// The page dialog on "main": the user types a page number and jumps to it.

#include <optional>
#include <string>

#include "runtime/runtime.h"

namespace zl {

class mcPageDialog_1045 : public Clip {
 public:
  mcPageDialog_1045(Runtime& rt, const SymbolDef& symbol);

  void dilayCall1();
  void goHandler(Event* e = nullptr);
  void keyHandler(Event& e);
  void closeHandler(Event& e);

  // The typed page: 0 for an empty text, nothing for one that is not a plain page number.
  static std::optional<int> typedPage(const std::string& text);

  Ref<Clip> mcCon;     // the root's book, taken at wiring
  int totalFrame = 0;  // its page count

 private:
  Point bgPress_;  // where the last press on the background began
};

}  // namespace zl
