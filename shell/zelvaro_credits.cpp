// The root's side of the credits screen: at most one, on top of everything.

#include "credits/credits_screen.h"
#include "shell/zelvaro.h"

namespace zl {

namespace {
constexpr const char* kCreditsSymbol = "CreditsScreen";
}

void Zelvaro::gotoCreditsHandler(Event&) {
  if (creditWindow) {
    runtime().log("window is not nulls");  // the authored line, kept word for word
    return;
  }
  std::unique_ptr<DisplayObject> made = runtime().create(kCreditsSymbol);
  auto* screen = dynamic_cast<CreditsScreen*>(made.get());
  if (!screen) {
    runtime().log(std::string("the document has no ") + kCreditsSymbol + " clip to show");
    return;
  }
  creditWindow = Ref<CreditsScreen>(screen);
  addChild(std::move(made));  // topmost; its first frame runs at once and captures the root
  if (CreditsScreen* open = creditWindow.get()) open->showHandler();
  stopAllSounds();
}

}  // namespace zl
