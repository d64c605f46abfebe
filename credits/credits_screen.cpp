/*
 * Runs the credits screen from construction to removal. The constructor wires the mail and close
 * clicks; the first frame takes the picture used for sharing, arms the card's scroller and
 * requests the text, and a timer wires the other buttons. Closing fades the screen out, and the
 * end of that fade takes it off its parent. Sharing and feedback go through optional services,
 * whose exceptions end in the log.
 */
#include "credits/credits_screen.h"

#include "host/book_host.h"
#include "host/const.h"
#include "runtime/tween/elastic.h"

namespace zl {

namespace {
const char* outcomeText(MailOutcome o) {
  switch (o) {
    case MailOutcome::Sent:
      return "Mail sent!";
    case MailOutcome::Saved:
      return "Mail saved.";
    case MailOutcome::Cancelled:
      return "Mail canceled.";
    case MailOutcome::Failed:
      return "Failed sending mail.";
  }
  // Reached only by a value outside the four cases, which then reads as a failure.
  return "Failed sending mail.";
}
}  // namespace

CreditsScreen::CreditsScreen(Runtime& rt, const SymbolDef& symbol, AppState& app)
    : Clip(rt, symbol),
      Hosted(app),
      fade_(rt),
      card_(rt, ScrollArea::Axis::Vertical, ScrollArea::Release::AfterPress) {
  // Parts are looked up by name and skipped when the symbol lacks them, so a layout without one
  // still works.
  if (DisplayObject* mail = child("btnMail"))
    mail->addListener(ev::Click, *this, "mailHandler", [this](Event&) { mailHandler(); });
  // The cover over the card's scrolled-out text is background too.
  for (const char* name : {"mcHead", "mcBg", "mcBgCover", "pic", "pic1", "pic2"})
    if (DisplayObject* part = child(name))
      part->addListener(ev::Click, *this, "closeHandler", [this](Event&) { closeHandler(); });
  addFrameScript(1, [this] { firstFrame(); });
}

CreditsScreen::~CreditsScreen() = default;

void CreditsScreen::firstFrame() {
  Runtime& rt = runtime();
  rt.setInputMode(InputMode::TouchPoint);
  rootClip = app_.ROOT;
  if (BookHost* root = rootClip.get()) {
    // The picture is of what was on show under the screen, not of the screen itself.
    const bool wasVisible = visible();
    setVisible(false);
    capture_ = rt.capture(root);
    // Puts back the earlier state instead of plain true, so a screen that was hidden stays hidden.
    setVisible(wasVisible);
  }
  // Share, feedback and our-work taps do nothing until this delay has passed; closing already
  // works.
  rt.setTimeout(*this, kWiringDelayMs, [this] { addListeners(); });
  card_.arm(child("mcText"), kCardWidth, kCardHeight);
  if (creditsText()) {
    // The load may finish after the screen is gone, so the callback goes through a reference it
    // tests first.
    Ref<CreditsScreen> self(this);
    rt.loadText(kCreditsFile, *this, [self](bool ok, const std::string& text) {
      if (self) self->showCredits(ok, text);
    });
  }
}

void CreditsScreen::showCredits(bool ok, const std::string& text) {
  // Looked up again instead of kept from the request, since the field may have gone by the time
  // the text arrives.
  TextField* credits = creditsText();
  if (!credits) return;
  if (!ok) {
    runtime().log(std::string(kCreditsFile) + ": missing from the bundle; the credits show none");
    return;
  }
  credits->setText(text);
}

// Finds the text field on the screen itself or, failing that, inside the card `mcText`; null when
// neither has it.
TextField* CreditsScreen::creditsText() const {
  if (auto* direct = childAs<TextField>("txtCredits")) return direct;
  DisplayObject* card = child("mcText");
  return card ? card->childAs<TextField>("txtCredits") : nullptr;
}

void CreditsScreen::addListeners() {
  if (DisplayObject* debug = child("txtDebug")) debug->setVisible(false);
  if (DisplayObject* b = child("btnShareToFriends"))
    b->addListener(ev::Tap, *this, "shareHandler", [this](Event&) { shareHandler(); });
  if (DisplayObject* b = child("btnSendFeedback"))
    b->addListener(ev::Tap, *this, "sendFeedbackHandler",
                   [this](Event&) { sendFeedbackHandler(); });
  if (DisplayObject* b = child("btnOurWork"))
    b->addListener(ev::Tap, *this, "ourWorkHandler", [this](Event&) { ourWorkHandler(); });
}

void CreditsScreen::showHandler() {
  // The fade runs from the current alpha, so it is set to 0 first to make the screen come in from
  // nothing.
  setAlpha(0);
  fade_.start(*this, 1, kFadeMs, easeInElastic, nullptr);
}

void CreditsScreen::closeHandler() {
  // Replaces a fade under way, from the alpha it reached; only the last fade-out completes.
  fade_.start(*this, 0, kFadeMs, easeInElastic, [this] { completeHandler(); });
}

void CreditsScreen::completeHandler() {
  if (removed_) return;
  // Set before the removal, so a second completion finds it and returns.
  removed_ = true;
  // Cleared only while it still points here: a newer screen's entry is left alone.
  if (app_.creditWindow.get() == this) app_.creditWindow = {};
  // Last: removing the screen destroys it.
  if (DisplayObject* p = parent()) p->removeChild(this);
}

void CreditsScreen::shareHandler() {
  ShareService* share = runtime().services().share;
  // Without a usable share service the tap does nothing, and no message is shown.
  if (!share || !share->supported() || !share->genericShareAvailable()) return;
  ShareRequest r;
  r.subject = Const::strAppName + " - A timepass game on android play store!";
  r.message = Const::strDescription + ", Play '" + Const::strAppName + "' on android at " +
              Const::strApplicationURL;
  r.html = false;
  r.image = capture_;
  r.x = kShareAnchor;
  r.y = kShareAnchor;
  try {
    share->share(r);
  } catch (const std::exception& e) {
    runtime().log(std::string("share failed: ") + e.what());
  }
}

void CreditsScreen::sendFeedbackHandler() {
  MailService* mail = runtime().services().mail;
  if (!mail || !mail->supported() || !mail->mailAvailable()) return;
  MailRequest r;
  r.subject = Const::strAppName;
  r.to = Const::strFeedbackMail;
  r.body = "";
  r.html = false;
  // The outcome can arrive after the screen has closed; it is then dropped.
  Ref<CreditsScreen> self(this);
  try {
    mail->compose(r, [self](MailOutcome o) {
      if (self) self->appendDebug(outcomeText(o));
    });
  } catch (const std::exception& e) {
    runtime().log(std::string("mail failed: ") + e.what());
  }
}

void CreditsScreen::appendDebug(const std::string& line) {
  if (auto* debug = childAs<TextField>("txtDebug")) debug->setText(debug->text() + "\n" + line);
}

void CreditsScreen::ourWorkHandler() { runtime().openUrl(Const::FB_APPS_URL); }

void CreditsScreen::mailHandler() { runtime().openUrl("mailto:" + Const::strFeedbackMail); }

}  // namespace zl
