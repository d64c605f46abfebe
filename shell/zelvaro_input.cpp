// The root's touch tool, its swipes and the hardware keys.

#include <cmath>

#include "credits/credits_screen.h"
#include "input/touch_tool.h"
#include "shell/notices.h"
#include "shell/zelvaro.h"

namespace zl {

namespace {
constexpr std::int64_t kMsPerSecond = 1000;  // seconds are counted whole: more than 2 means >= 3 s
}  // namespace

void Zelvaro::startTouchTool() {
  // The start-up frame may be entered again; one tool serves the whole run.
  if (touchTool_) return;
  auto tool = std::make_unique<TouchTool>(runtime());
  tool->addListener(TouchToolEvent::TOUCH_DOWN, *this, "touchDown",
                    [this](Event& e) { touchDown(static_cast<TouchToolEvent&>(e)); });
  tool->addListener(TouchToolEvent::TOUCH_UP, *this, "touchUp",
                    [this](Event& e) { touchUp(static_cast<TouchToolEvent&>(e)); });
  auto* added = static_cast<TouchTool*>(addChild(std::move(tool)));
  touchTool_ = Ref<Container>(added);
  added->InitTouchMode();
}

void Zelvaro::listenForKeys() {
  // Keyed by owner and handler: entering the start-up frame again adds no second listener.
  runtime().addKeyListener(*this, "checkKeypress",
                           [this](Event& e) { checkKeypress(static_cast<KeyEvent&>(e)); });
}

void Zelvaro::touchDown(TouchToolEvent& e) { swipe.press(e.params); }

void Zelvaro::touchUp(TouchToolEvent& e) {
  switch (swipe.release(e.params)) {
    case SwipeStep::Next:
      gotoLeft();
      break;
    case SwipeStep::Previous:
      gotoRight();
      break;
    case SwipeStep::None:
      break;
  }
}

void Zelvaro::gotoLeft() {
  Clip* b = book();
  if (currentLabel() != "main" || !b || b->currentFrame() >= b->totalFrames()) return;
  turnBookTo(b->currentFrame() + 1);
}

void Zelvaro::gotoRight() {
  Clip* b = book();
  if (currentLabel() != "main" || !b || b->currentFrame() <= 1) return;
  turnBookTo(b->currentFrame() - 1);
}

void Zelvaro::checkKeypress(KeyEvent& e) {
  switch (e.key) {
    case Key::Back: {
      // Otherwise the platform would leave the application.
      e.preventDefault();
      e.stopPropagation();
      if (auto* credits = dynamic_cast<CreditsScreen*>(state().creditWindow.get())) {
        credits->closeHandler();  // Back only closes the credits screen
        return;
      }
      Clip* b = book();
      if (currentLabel() == "main" && b && b->currentFrame() > 1) {
        auto now = static_cast<std::int64_t>(std::floor(runtime().now()));
        if ((now - lastTime) / kMsPerSecond > 2) {
          turnBookTo(b->currentFrame() - 1);
        } else {
          leaveBook("play");
        }
        lastTime = now;
        return;
      }
      if (currentLabel() == "main") {
        leaveBook("play");
        return;
      }
      showCloseAlert();
      return;
    }
    case Key::Menu:
      e.preventDefault();
      e.stopPropagation();
      return;
    case Key::Search:
      showCloseAlert();
      return;
    default:
      return;
  }
}

void Zelvaro::showCloseAlert() {
  DrawnDialog& dialogs = runtime().dialogs();
  if (!dialogs.supported()) return;
  Ref<Zelvaro> self(this);
  dialogs.ask(exitConfirmation(), [self](const std::string& label) {
    if (label == "YES!" && self) self->runtime().exit();
  });
}

}  // namespace zl
