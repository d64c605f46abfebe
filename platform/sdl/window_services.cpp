/*
 * Answers the runtime's requests for dialogs, sharing, mail, links and keep-awake with SDL calls
 * and the desktop's opener, and keeps a record of them for the dump. One object stands behind all
 * the interfaces that services() hands out. A dialog is first stored in a single slot and shown
 * later, when the main loop calls runPendingDialog(). Answers travel back through the runtime's
 * post(), so attach() has to come first or they are dropped. Mail goes through the same open() as
 * links, and an opener that fails after starting is heard of through reportOpenerFailures().
 */
#include "platform/sdl/window_services.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/render/compositor.h"
#include "runtime/services/drawn_dialog.h"
#include "runtime/services/mail_link.h"

namespace zl::sdl {

using nlohmann::json;

namespace {
// What a share's notice says to the reader.
const char* const kSavedUr = "تصویر اور متن اس فولڈر میں محفوظ ہو گئے ہیں۔";
const char* const kSavedCopiedUr =
    "تصویر اور متن اس فولڈر میں محفوظ ہو گئے ہیں، اور متن کاپی بھی ہو گیا ہے۔";
const char* const kNotSavedUr = "تصویر اور متن محفوظ نہیں ہو سکے۔";
}  // namespace

bool urlOpenerInstalled() {
#if defined(__linux__) && !defined(__ANDROID__)
  // SDL_OpenURL reports success even when xdg-open is missing: look for it first.
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    // An empty entry is skipped: a PATH of ":/usr/bin" is searched in /usr/bin alone.
    if (dir.empty()) continue;
    const std::string exe = dir + "/xdg-open";
    if (::access(exe.c_str(), X_OK) == 0) return true;
  }
  return false;
#else
  return true;
#endif
}

// The store is built from the member dataDir_, as the parameter has been moved from by then;
// dataDir_ must therefore stay declared before store_.
WindowServices::WindowServices(std::string dataDir, std::string installDir, bool verbose)
    : dataDir_(std::move(dataDir)),
      installDir_(std::move(installDir)),
      verbose_(verbose),
      store_(dataDir_, this) {}

// The pointers lead into this object, so it must outlive every user of the returned struct.
Services WindowServices::services() {
  Services s;
  s.log = this;
  s.store = &store_;
  s.dialog = this;
  s.share = this;
  s.mail = this;
  s.url = this;
  s.system = this;
  s.installDir = installDir_;
  return s;
}

// The record gets each line whether or not verbose is set; only standard error depends on it.
void WindowServices::line(const std::string& text) {
  record_.log(text);
  if (verbose_) std::fprintf(stderr, "zelvaro: %s\n", text.c_str());
}

void WindowServices::show(const std::string& title, const std::string& message,
                          const std::vector<std::string>& buttons,
                          std::function<void(const std::string&)> answered) {
  // The open dialog keeps the slot. The newcomer is answered with an empty label, as if closed
  // without a choice, and by post() so that its callback does not run inside show().
  if (dialog_) {
    line("dialog: one is already open; \"" + title + "\" dismissed");
    if (answered && rt_) rt_->post(*this, [answered] { answered(""); });
    return;
  }
  dialog_ = Dialog{title, message, buttons, std::move(answered)};
}

void WindowServices::runPendingDialog() {
  if (!dialog_) return;
  std::vector<SDL_MessageBoxButtonData> buttons;
  for (size_t i = 0; i < dialog_->buttons.size(); ++i) {
    // The id is the button's index, which is how the label is found again below. With "Yes" and
    // "No", Return picks id 0 and Escape id 1; a lone button gets both keys.
    SDL_MessageBoxButtonData b{};
    b.buttonid = static_cast<int>(i);
    // SDL borrows these strings, so dialog_ must stay untouched until the box has closed.
    b.text = dialog_->buttons[i].c_str();
    if (i == 0) b.flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (i + 1 == dialog_->buttons.size()) b.flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    buttons.push_back(b);
  }
  SDL_MessageBoxData data{};
  data.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  data.window = window_;
  data.title = dialog_->title.c_str();
  data.message = dialog_->message.c_str();
  data.numbuttons = static_cast<int>(buttons.size());
  data.buttons = buttons.data();
  int chosen = -1;
  if (SDL_ShowMessageBox(&data, &chosen) != 0) {
    line(std::string("dialog: cannot show a message box: ") + SDL_GetError());
    chosen = -1;
  }
  std::string label;
  // Closing the box without a button, or failing to show it, leaves -1 here and so an empty label.
  if (chosen >= 0 && size_t(chosen) < dialog_->buttons.size()) label = dialog_->buttons[chosen];
  // The slot is freed before the answer is posted, so a callback that asks for another dialog
  // finds it empty.
  auto answered = std::move(dialog_->answered);
  dialog_.reset();
  if (answered && rt_) rt_->post(*this, [answered, label] { answered(label); });
}

void WindowServices::share(const ShareRequest& r) {
  record_.shared(r);

  // A desktop has no share sheet: leave the picture and the text where the user can find them
  // and put the text on the clipboard.
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(dataDir_) / "shared";
  std::error_code ec;
  // With the error code nothing is thrown, and a folder that already exists is no error.
  fs::create_directories(dir, ec);
  if (ec) {
    notice("Could not save the picture and the text: cannot create " + dir.string() + " (" +
               ec.message() + ").",
           kNotSavedUr);
    return;
  }
  char stamp[32];
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  // The counter keeps shares within one second apart: the first two end in -1 and -2.
  const std::string base = std::string("share-") + stamp + "-" + std::to_string(++shareCount_);
  bool ok = true;
  {
    std::ofstream text(dir / (base + ".txt"), std::ios::binary);
    text << r.subject << "\n\n" << r.message << "\n";
    ok = bool(text);
  }
  // A share without a picture is complete with its text file alone.
  if (r.image && !writePng(*r.image, (dir / (base + ".png")).string())) ok = false;
  // Only the message is copied, without the subject, and a clipboard failure does not make the
  // share count as unsaved.
  const bool onClipboard = SDL_SetClipboardText(r.message.c_str()) == 0;
  if (!onClipboard) line(std::string("share: clipboard unavailable: ") + SDL_GetError());
  std::string where = ok ? "The picture and the text are saved in " + dir.string() + " as " + base
                         : "Could not fully save the picture and the text in " + dir.string();
  notice(where + (onClipboard ? "; the text is also on the clipboard." : "."),
         ok ? (onClipboard ? kSavedCopiedUr : kSavedUr) : kNotSavedUr);
}

void WindowServices::notice(const std::string& text, const std::string& urdu) {
  line("notice: " + text);
  if (window_) SDL_SetWindowTitle(window_, ("Zelvaro - " + text).c_str());
  if (!modalNotices_) return;
  // Without a runtime the notice uses the dialog slot, but never displaces a dialog already
  // waiting there.
  if (rt_)
    rt_->dialogs().notice(text, urdu);
  else if (!dialog_)
    dialog_ = Dialog{"Zelvaro", text, {"OK"}, nullptr};
}

void WindowServices::reportOpenerFailures() {
#if defined(__linux__) && !defined(__ANDROID__)
  // Taking the failures empties the opener's list, so each is reported once.
  for (const std::string& url : opener_.takeFailures()) {
    line("url: the opener could not open " + url);
    if (rt_) rt_->openFailed(url);
  }
#endif
}

bool WindowServices::openerAvailable() const { return urlOpenerInstalled(); }

bool WindowServices::mailAvailable() const { return openerAvailable(); }

void WindowServices::compose(const MailRequest& r, std::function<void(MailOutcome)> done) {
  const std::string url = mailtoUrl(r);
  const bool sent = open(url);
  // Sent means that the opener was started; a failure it meets later does not change this outcome.
  const MailOutcome outcome = sent ? MailOutcome::Sent : MailOutcome::Failed;
  record_.mailed(r, outcome);
  if (!sent && rt_) rt_->openFailed(url);
  if (done && rt_) rt_->post(*this, [done, outcome] { done(outcome); });
}

bool WindowServices::open(const std::string& url) {
  if (!isAllowedUrl(url)) {
    line("url: refused " + url);
    return false;
  }
  if (url.size() > kMaxOpenedUrlBytes) {
    // Past this the opener would never start, and SDL would still report success.
    line("url: refused an address of " + std::to_string(url.size()) + " bytes, more than the " +
         std::to_string(kMaxOpenedUrlBytes) + " an opener can be given: " + url.substr(0, 80));
    notice("Could not open the link: it is too long to hand to the browser.",
           "یہ لنک بہت لمبا ہے، کھولا نہیں جا سکا۔");
    return false;
  }
  if (!openerAvailable()) {
    line("url: xdg-open is not installed, cannot open " + url);
    return false;
  }
#if defined(__linux__) && !defined(__ANDROID__)
  std::string why;
  if (!opener_.start(url, why)) {
    line("url: cannot start xdg-open for " + url + ": " + why);
    return false;
  }
#else
  // SDL starts the opener directly (no shell), so the address cannot run anything.
  if (SDL_OpenURL(url.c_str()) != 0) {
    line("url: cannot open " + url + ": " + SDL_GetError());
    return false;
  }
#endif
  // Reached only once the opener has started, so refused addresses are missing from this record.
  record_.opened(url);
  return true;
}

void WindowServices::keepAwake(bool on) {
  awakeAsked_ = on;
  if (std::this_thread::get_id() == mainThread_) applyKeepAwake();
}

void WindowServices::applyKeepAwake() {
  // Nothing asked since the last call means nothing to do, so calling this repeatedly is harmless.
  if (!awakeAsked_) return;
  if (*awakeAsked_)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
  awakeAsked_.reset();
}

json WindowServices::recorded() const {
  // Stays null unless a dialog is waiting; the list of pairs below becomes a JSON object.
  json dialog = nullptr;
  if (dialog_)
    dialog = {
        {"title", dialog_->title}, {"message", dialog_->message}, {"buttons", dialog_->buttons}};
  return record_.dump(dialog, exitRequested_, store_.snapshot());
}

}  // namespace zl::sdl
