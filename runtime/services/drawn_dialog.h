#pragma once
// The application's own dialogs and notices, drawn on the stage above everything from the
// bundle's symbol "AppDialog", so they look like the book and are the same on every platform.
// The platform's system box serves only where the app cannot draw: a document without that
// symbol, or no text engine to lay out its texts.

#include <deque>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/core/lifetime.h"
#include "runtime/events/event.h"
#include "runtime/services/services.h"

namespace zl {

class Runtime;
class DisplayObject;

// What a dialog says. The title, message and button labels are what a system box shows, what
// the driver's dump records and how an answer names its button; the drawn dialog shows the Urdu
// of each above it where one is given.
struct DialogText {
  std::string title, message;
  std::vector<std::string> buttons;
  std::string urduTitle, urduMessage;
  std::vector<std::string> urduButtons;
};

class DrawnDialog final : public Lifetime, public DialogService {
 public:
  static constexpr const char* kSymbol = "AppDialog";
  // A tap on a button this soon after the dialog shows is the second tap of the one that asked
  // for it, landing on what appeared under the finger.
  static constexpr double kGuardMs = 400;

  DrawnDialog(Runtime& rt, DialogService* system);

  // DialogService: drawn where the app can draw, else the system's.
  bool supported() const override;
  void show(const std::string& title, const std::string& message,
            const std::vector<std::string>& buttons,
            std::function<void(const std::string&)> answered) override;

  // One dialog at a time: one asked for while another is open is answered "" (and logged).
  void ask(DialogText text, std::function<void(const std::string&)> answered);
  // A notice with the symbol's own title and one button; it waits behind an open dialog.
  void notice(const std::string& message, const std::string& urduMessage);

  bool drawn() const;
  // The drawn dialog as the driver's dump has it ({"title", "message", "buttons"}), or null.
  nlohmann::json state() const;
  // Dismisses the drawn dialog as if the button LABEL was chosen; false when none is drawn.
  bool answer(const std::string& label);
  // A key while a drawn dialog shows: Back dismisses it, Enter chooses its first button, any
  // other key is swallowed. False when none shows, and the key goes on as usual.
  bool key(Key k);

 private:
  bool canDraw() const;
  void draw(const DialogText& text);
  void answered(std::string label);  // a copy: the label may be one of the texts it clears
  void showNextNotice();

  Runtime& rt_;
  DialogService* system_;
  Ref<DisplayObject> overlay_;
  std::optional<DialogText> open_;  // drawn, or in the system's box
  std::function<void(const std::string&)> answer_;
  double shownAt_ = 0;
  std::deque<std::pair<std::string, std::string>> notices_;  // message, its Urdu
};

}  // namespace zl
