#pragma once
// The page dialog on "main": the user types a page number and jumps to it.

#include <optional>
#include <string>

#include "host/app_state.h"
#include "runtime/runtime.h"

namespace zl {

class mcPageDialog_1045 : public Clip, protected Hosted {
 public:
  // A page number of the book has at most this many digits.
  static constexpr int kMaxDigits = 3;

  mcPageDialog_1045(Runtime& rt, const SymbolDef& symbol, AppState& app);

  void dilayCall1();  // the authored name ("delay call"), kept as spelt (docs/names.md)
  void goHandler(Event* e = nullptr);
  void keyHandler(Event& e);
  void closeHandler(Event& e);

  // Made visible by the page button: the input takes the keys, and the text typed last stays
  // on show selected, so that typing replaces it.
  void opened();
  // Hidden by the page button: the keys go back to the page.
  void closed();

  // The typed page: 0 for an empty text, nothing for one that is not a plain page number.
  static std::optional<int> typedPage(const std::string& text);

  Ref<Clip> mcCon;     // the root's book, taken at wiring
  int totalFrame = 0;  // its page count

 private:
  TextField* input() const { return childAs<TextField>("txtPage"); }
  // The hint under the field that says which numbers are pages.
  void showHint(bool on);
  void hide();

  Point bgPress_;  // where the last press on the background began
};

}  // namespace zl
