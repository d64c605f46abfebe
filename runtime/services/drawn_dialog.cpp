/*
 * Shows one dialog at a time, drawn on the stage from the document's own symbol or, where that
 * symbol is absent, through the system's dialog service. A request goes through ask, which picks
 * the route and keeps the callback; taps, keys and the system's reply end in answered, which
 * clears the state and runs that callback. The stored text marks a dialog as open on either route,
 * while the overlay is set only for a drawn one. A request made meanwhile is dismissed with an
 * empty label, but a notice waits in a queue.
 */
#include "runtime/services/drawn_dialog.h"

#include "runtime/runtime.h"

namespace zl {

namespace {
// Where a notice has no labels of its own and there is no symbol to take them from.
constexpr const char* kNoticeButton = "OK";

void setOrHide(DisplayObject* parent, const char* name, const std::string& text) {
  auto* t = parent ? parent->childAs<TextField>(name) : nullptr;
  if (!t) return;
  t->setText(text);
  t->setVisible(!text.empty());
}

std::string authoredText(DisplayObject* parent, const char* name) {
  auto* t = parent ? parent->childAs<TextField>(name) : nullptr;
  return t ? t->text() : std::string();
}
}  // namespace

DrawnDialog::DrawnDialog(Runtime& rt, DialogService* system) : rt_(rt), system_(system) {}

bool DrawnDialog::canDraw() const { return rt_.document().symbol(kSymbol) != nullptr; }

bool DrawnDialog::supported() const { return canDraw() || (system_ && system_->supported()); }

bool DrawnDialog::drawn() const { return overlay_.get() != nullptr; }

void DrawnDialog::show(const std::string& title, const std::string& message,
                       const std::vector<std::string>& buttons,
                       std::function<void(const std::string&)> answered) {
  DialogText text;
  text.title = title;
  text.message = message;
  text.buttons = buttons;
  ask(std::move(text), std::move(answered));
}

void DrawnDialog::ask(DialogText text, std::function<void(const std::string&)> answered) {
  if (open_) {
    rt_.log("dialog: one is already open; \"" + text.title + "\" dismissed");
    if (answered) rt_.post(*this, [answered] { answered(""); });
    return;
  }
  if (canDraw()) {
    answer_ = std::move(answered);
    draw(text);
    return;
  }
  if (!system_ || !system_->supported()) {
    rt_.log("dialog: no way to show \"" + text.title + "\"");
    if (answered) rt_.post(*this, [answered] { answered(""); });
    return;
  }
  if (text.title.empty()) text.title = rt_.document().root;
  if (text.buttons.empty()) text.buttons = {kNoticeButton};
  answer_ = std::move(answered);
  // Set before the call, so an answer that arrives while show is still running finds the dialog
  // open and clears it, instead of leaving it marked open afterwards.
  open_ = text;
  Ref<DrawnDialog> self(this);
  system_->show(text.title, text.message, text.buttons, [self](const std::string& label) {
    if (DrawnDialog* d = self.get()) d->answered(label);
  });
}

void DrawnDialog::notice(const std::string& message, const std::string& urduMessage) {
  if (open_) {
    notices_.emplace_back(message, urduMessage);
    return;
  }
  DialogText text;
  text.message = message;
  text.urduMessage = urduMessage;
  ask(std::move(text), nullptr);
}

void DrawnDialog::draw(const DialogText& asked) {
  std::unique_ptr<DisplayObject> made = rt_.create(kSymbol);
  DisplayObject* box = made.get();
  DialogText shown = asked;
  // A notice says only its message: the title and the button are the symbol's own.
  if (shown.title.empty()) shown.title = authoredText(box, "txtTitle");
  if (shown.urduTitle.empty()) shown.urduTitle = authoredText(box, "txtTitleUr");
  DisplayObject* first = box->child("btn1");
  DisplayObject* second = box->child("btn2");
  // The label is read from the symbol, so the stored text holds the word on the button and Enter
  // answers with it.
  if (shown.buttons.empty()) {
    shown.buttons = {authoredText(first, "txtLabel")};
    shown.urduButtons = {authoredText(first, "txtLabelUr")};
  }
  if (shown.buttons.size() > 2) {
    rt_.log("dialog: \"" + shown.title + "\" shows its first two buttons only");
    shown.buttons.resize(2);
  }
  setOrHide(box, "txtTitle", shown.title);
  setOrHide(box, "txtTitleUr", shown.urduTitle);
  setOrHide(box, "txtMessage", shown.message);
  setOrHide(box, "txtMessageUr", shown.urduMessage);
  DisplayObject* buttons[] = {first, second};
  for (size_t i = 0; i < 2; ++i) {
    DisplayObject* b = buttons[i];
    if (!b) continue;
    b->setVisible(i < shown.buttons.size());
    if (i >= shown.buttons.size()) continue;
    const std::string label = shown.buttons[i];
    setOrHide(b, "txtLabel", label);
    setOrHide(b, "txtLabelUr", i < shown.urduButtons.size() ? shown.urduButtons[i] : "");
    // The label is captured by value since the loop's own copy is gone by the time of a tap. Two
    // quick taps can post two answers; the second finds nothing drawn and does nothing.
    b->addListener(ev::Tap, *this, "answer", [this, label](Event&) {
      // The rest of this tap's handling still runs on the dialog: it goes afterwards.
      if (rt_.now() - shownAt_ < kGuardMs) return;
      rt_.post(*this, [this, label] {
        if (drawn()) answered(label);
      });
    });
  }
  // One button stands where the pair's middle is.
  if (shown.buttons.size() == 1 && first && second) first->setX((first->x() + second->x()) / 2);
  // Modal: nothing pressed on the dialog reaches the book under it, nor the stage's swipes.
  for (const char* kind : {ev::PointerDown, ev::PointerMove, ev::PointerUp, ev::TouchEnd})
    box->addListener(kind, *this, "modal", [](Event& e) { e.stopPropagation(); });
  overlay_ = Ref<DisplayObject>(rt_.stage().addChild(std::move(made)));
  open_ = std::move(shown);
  shownAt_ = rt_.now();
}

nlohmann::json DrawnDialog::state() const {
  if (!drawn() || !open_) return nullptr;
  return {{"title", open_->title}, {"message", open_->message}, {"buttons", open_->buttons}};
}

bool DrawnDialog::answer(const std::string& label) {
  if (!drawn()) return false;
  answered(label);
  return true;
}

// While the dialog is drawn a key is reported as taken even if it does nothing here. Back answers
// with the empty label, Enter with the first button's.
bool DrawnDialog::key(Key k) {
  if (!drawn()) return false;
  if (k == Key::Back)
    answered("");
  else if (k == Key::Enter && open_ && !open_->buttons.empty())
    answered(open_->buttons.front());
  return true;
}

// The label is taken by value because key passes a string stored inside open_, which the reset
// destroys. The state is cleared and the callback moved out before it runs, so it can open another
// dialog without wiping that one's text or callback.
void DrawnDialog::answered(std::string label) {
  if (DisplayObject* o = overlay_.get()) rt_.stage().removeChild(o);
  overlay_ = {};
  open_.reset();
  auto cb = std::move(answer_);
  answer_ = nullptr;
  if (cb) rt_.invoke([&] { cb(label); });
  // If the callback has opened another dialog, the posted call finds it open and leaves the queue
  // for that one's answer.
  if (!notices_.empty()) rt_.post(*this, [this] { showNextNotice(); });
}

void DrawnDialog::showNextNotice() {
  if (open_ || notices_.empty()) return;
  // The pair is copied out, since the pop destroys the queue's own entry.
  auto [message, urdu] = notices_.front();
  notices_.pop_front();
  notice(message, urdu);
}

}  // namespace zl
