/*
 * Passes the runtime's service requests to JavaScript functions of the page and notes them in a
 * record that recorded() reads out. Answers are posted to the attached Runtime instead of being
 * called directly, so attach() has to come before a caller can expect one. A dialog spans two
 * calls: show() keeps the callback until dialogAnswered() delivers a label. Stores are handed out
 * inside a wrapper that asks the page to persist once the files are written.
 */
#include "platform/web/web_services.h"

#include <emscripten.h>

#include <map>
#include <memory>

#include "runtime/render/compositor.h"
#include "runtime/services/mail_link.h"

// The page's side of each service lives in zelvaro-web.js as Module.zelvaro.*; these are the
// calls into it. Strings cross as UTF-8.
EM_JS(void, zl_js_dialog, (const char* title, const char* message, const char* buttons), {
  Module.zelvaro.dialog(UTF8ToString(title), UTF8ToString(message),
                        JSON.parse(UTF8ToString(buttons)));
});
// Zero from the page means the address was not opened; open() turns that into false.
EM_JS(int, zl_js_open, (const char* url), { return Module.zelvaro.openUrl(UTF8ToString(url)); });
EM_JS(void, zl_js_share, (const char* subject, const char* message, const char* png),
      { Module.zelvaro.share(UTF8ToString(subject), UTF8ToString(message), UTF8ToString(png)); });
EM_JS(void, zl_js_keep_awake, (int on), { Module.zelvaro.keepAwake(!!on); });
EM_JS(void, zl_js_exit, (), { Module.zelvaro.exit(); });
EM_JS(void, zl_js_persist, (), { Module.zelvaro.persist(); });
EM_JS(void, zl_js_log, (const char* text), { Module.zelvaro.log(UTF8ToString(text)); });

namespace zl::web {

using nlohmann::json;

namespace {

// The file store, whose every successful flush is also copied to the browser's storage.
class PersistedStore final : public LocalStore {
 public:
  explicit PersistedStore(LocalStore* inner) : inner_(inner) {}
  std::optional<json> get(const std::string& key) const override { return inner_->get(key); }
  // A set() alone asks the page for nothing; the change waits for a successful flush().
  void set(const std::string& key, json value) override { inner_->set(key, std::move(value)); }
  bool flush() override {
    const bool ok = inner_->flush();
    if (ok) zl_js_persist();
    return ok;
  }
  std::string keepCopyAside(const std::string& why) override {
    std::string copy = inner_->keepCopyAside(why);
    if (!copy.empty()) zl_js_persist();  // the copy is kept in the browser's storage too
    return copy;
  }

 private:
  LocalStore* inner_;
};

}  // namespace

class PersistedStoreService final : public StoreService {
 public:
  explicit PersistedStoreService(FileStoreService& files) : files_(files) {}
  LocalStore* open(const std::string& name) override {
    // One wrapper per name: opening the same name again returns the same pointer, valid as long as
    // this service lives. A failed open is not kept, so the next call tries the files again.
    auto it = open_.find(name);
    if (it != open_.end()) return it->second.get();
    LocalStore* inner = files_.open(name);
    if (!inner) return nullptr;
    return (open_[name] = std::make_unique<PersistedStore>(inner)).get();
  }

 private:
  FileStoreService& files_;
  std::map<std::string, std::unique_ptr<PersistedStore>> open_;
};

// Member order matters: store_ is declared before persisted_, so it exists when the wrapper takes
// its reference and is destroyed after it.
WebServices::WebServices(std::string dataDir, std::string installDir, bool verbose)
    : dataDir_(std::move(dataDir)),
      installDir_(std::move(installDir)),
      verbose_(verbose),
      store_(dataDir_, this),
      persisted_(std::make_unique<PersistedStoreService>(store_)) {}

// Defined here because unique_ptr needs the complete PersistedStoreService to delete it, and the
// header only declares that class.
WebServices::~WebServices() = default;

Services WebServices::services() {
  Services s;
  s.log = this;
  // The wrapper, not store_ itself: a flush straight on store_ would skip the browser's storage.
  s.store = persisted_.get();
  s.dialog = this;
  s.share = this;
  s.mail = this;
  s.url = this;
  s.system = this;
  s.installDir = installDir_;
  return s;
}

void WebServices::line(const std::string& text) {
  record_.log(text);
  if (verbose_) zl_js_log(text.c_str());
}

void WebServices::show(const std::string& title, const std::string& message,
                       const std::vector<std::string>& buttons,
                       std::function<void(const std::string&)> answered) {
  // With dialog A open, a request for B is answered with an empty label, while A and its callback
  // stay untouched.
  if (dialogOpen_) {
    line("dialog: one is already open; \"" + title + "\" dismissed");
    if (answered && rt_) rt_->post(*this, [answered] { answered(""); });
    return;
  }
  dialogOpen_ = true;
  answer_ = std::move(answered);
  dialog_ = {{"title", title}, {"message", message}, {"buttons", buttons}};
  zl_js_dialog(title.c_str(), message.c_str(), json(buttons).dump().c_str());
}

void WebServices::dialogAnswered(const std::string& label) {
  if (!dialogOpen_) return;
  dialogOpen_ = false;
  dialog_ = nullptr;
  // The dialog's state is cleared before the callback is posted, so a callback that calls show()
  // again is not turned away as a second dialog.
  auto answered = std::move(answer_);
  answer_ = nullptr;
  if (answered && rt_) rt_->post(*this, [answered, label] { answered(label); });
}

void WebServices::share(const ShareRequest& r) {
  record_.shared(r);
  // The page reads the picture from the module's file system and hands it to the share sheet.
  std::string png;
  if (r.image) {
    png = "/tmp/zelvaro-share.png";
    if (!writePng(*r.image, png)) {
      line("share: cannot encode the picture");
      png.clear();
    }
  }
  // Without a picture, or when encoding failed, the path is empty and the subject and message are
  // still shared.
  zl_js_share(r.subject.c_str(), r.message.c_str(), png.c_str());
}

void WebServices::compose(const MailRequest& r, std::function<void(MailOutcome)> done) {
  const bool sent = open(mailtoUrl(r));
  // Sent means only that the browser opened the mailto address; whether the user sent the mail is
  // not known here.
  const MailOutcome outcome = sent ? MailOutcome::Sent : MailOutcome::Failed;
  record_.mailed(r, outcome);
  if (done && rt_) rt_->post(*this, [done, outcome] { done(outcome); });
}

bool WebServices::open(const std::string& url) {
  if (!isAllowedUrl(url)) {
    line("url: refused " + url);
    return false;
  }
  if (!zl_js_open(url.c_str())) {
    line("url: the browser did not open " + url);
    return false;
  }
  record_.opened(url);
  return true;
}

void WebServices::keepAwake(bool on) {
  awake_ = on;
  zl_js_keep_awake(on ? 1 : 0);
}

void WebServices::exit() {
  exitRequested_ = true;
  zl_js_exit();
}

json WebServices::recorded() const {
  // The dialog part is null when none is open, and the store is read directly since the wrapper
  // adds no data.
  return record_.dump(dialog_, exitRequested_, store_.snapshot());
}

}  // namespace zl::web
