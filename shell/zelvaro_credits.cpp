// The root's side of the credits screen: at most one, on top of everything.

#include "credits/credits_screen.h"
#include "host/const.h"
#include "shell/zelvaro.h"

namespace zl {

namespace {
constexpr const char* kCreditsSymbol = "CreditsScreen";

// An invisible cover over the whole stage: it takes the presses meant for what lies under it.
const SymbolDef& tapGuard() {
  static const SymbolDef def = [] {
    SymbolDef s("TapGuard", SymbolKind::Shape);
    ShapeRect all;
    all.width = Const::STAGE_WIDTH;
    all.height = Const::STAGE_HEIGHT;
    all.fill = 0;  // nothing drawn
    s.shape().rects.push_back(all);
    return s;
  }();
  return def;
}
}  // namespace

void Zelvaro::guardNewScreen(double ms) {
  // The second tap of a double tap on the help button would land on whatever the new screen
  // shows under the finger (the mail button): taps go nowhere until its fade-in has ended.
  auto* guard = addChild(std::make_unique<Shape>(runtime(), tapGuard()));
  Ref<DisplayObject> held(guard);
  runtime().setTimeout(*this, ms, [this, held] {
    if (DisplayObject* g = held.get()) removeChild(g);
  });
}

void Zelvaro::gotoCreditsHandler(Event&) {
  AppState& app = state();
  if (app.creditWindow) {
    runtime().log("window is not nulls");  // the authored line, kept word for word
    return;
  }
  std::unique_ptr<DisplayObject> made = runtime().create(kCreditsSymbol);
  auto* screen = dynamic_cast<CreditsScreen*>(made.get());
  if (!screen) {
    runtime().log(std::string("the document has no ") + kCreditsSymbol + " clip to show");
    return;
  }
  app.creditWindow = Ref<Clip>(screen);
  addChild(std::move(made));  // topmost; its first frame runs at once and captures the root
  if (auto* open = dynamic_cast<CreditsScreen*>(app.creditWindow.get())) {
    open->showHandler();
    guardNewScreen(CreditsScreen::kFadeMs);
  }
  stopAllSounds();
}

}  // namespace zl
