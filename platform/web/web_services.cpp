#include "platform/web/web_services.h"

#include <emscripten.h>

#include <map>
#include <memory>

#include "runtime/render/compositor.h"
#include "runtime/services/mail_link.h"
#include "runtime/services/store_merge.h"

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

// The file store, whose every successful flush is also copied to the browser's storage. Two
// tabs share that storage but each has its own copy of the folder, so a save in one tab is
// merged there: the page reads the storage into the folder (under a lock all tabs share) and
// this store writes what it changed since its last save reached the storage on top of it.
class PersistedStore final : public LocalStore {
 public:
  explicit PersistedStore(FileStore* inner) : inner_(inner), synced_(inner->values()) {}
  std::optional<json> get(const std::string& key) const override { return inner_->get(key); }
  void set(const std::string& key, json value) override { inner_->set(key, std::move(value)); }
  bool flush() override { return persisted(inner_->flush()); }
  bool flushWith(const std::string& key, const Change& change) override {
    return persisted(inner_->flushWith(key, change));
  }
  bool reload() override { return inner_->reload(); }
  std::string keepCopyAside(const std::string& why) override {
    std::string copy = inner_->keepCopyAside(why);
    if (!copy.empty()) zl_js_persist();  // the copy is kept in the browser's storage too
    return copy;
  }

  // The folder now holds the storage's copy: this store's changes since `synced_` go on top of
  // it. True when that wrote the file (the page then writes it to the storage).
  bool mergeStored() {
    const json ours = inner_->values();
    inner_->reload();  // what the storage holds becomes the file this copy last read
    const json theirs = inner_->values();
    json merged = mergeStore(synced_, ours, theirs);
    pending_ = merged;
    if (merged == theirs) {
      synced_ = std::move(merged);
      return false;
    }
    for (auto it = merged.begin(); it != merged.end(); ++it) inner_->set(it.key(), it.value());
    return inner_->flush();
  }
  // The merge's result reached the storage.
  void stored() { synced_ = pending_; }

 private:
  bool persisted(bool ok) {
    if (ok) zl_js_persist();
    return ok;
  }

  FileStore* inner_;
  json synced_;   // the values as the browser's storage held them at the last merge
  json pending_;  // the values of the last merge, until the storage has them
};

}  // namespace

class PersistedStoreService final : public StoreService {
 public:
  explicit PersistedStoreService(FileStoreService& files) : files_(files) {}
  LocalStore* open(const std::string& name) override {
    auto it = open_.find(name);
    if (it != open_.end()) return it->second.get();
    // The file service makes only file stores.
    auto* inner = dynamic_cast<FileStore*>(files_.open(name));
    if (!inner) return nullptr;
    return (open_[name] = std::make_unique<PersistedStore>(inner)).get();
  }
  int mergeStored() {
    int written = 0;
    for (auto& [name, store] : open_) written += store->mergeStored() ? 1 : 0;
    return written;
  }
  void stored() {
    for (auto& [name, store] : open_) store->stored();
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

int WebServices::mergeStored() { return persisted_->mergeStored(); }
void WebServices::stored() { persisted_->stored(); }

namespace {
// IndexedDB's refusals of a write, as the kinds a store's failure is told in; any other (an
// abort without a reason, no answer, an internal error) is told without a cause.
struct Refusal {
  const char* error;
  StoreFailure why;
  const char* cause;  // for the log
};
const Refusal kRefusals[] = {
    {"QuotaExceededError", StoreFailure::Full, "the site's quota or the disk is full"},
    {"SecurityError", StoreFailure::ReadOnly, "storage is denied to the page"},
    {"InvalidStateError", StoreFailure::ReadOnly, "the browser closed the storage on the page"},
    {"NotFoundError", StoreFailure::NotAFolder, "the storage's files are gone (site data cleared)"},
};
}  // namespace

StoreFailure WebServices::storeRefused(const std::string& browserError) {
  for (const Refusal& r : kRefusals) {
    if (browserError != r.error) continue;
    line("store: the browser's storage refused the save (" + browserError + "): " + r.cause);
    return r.why;
  }
  line("store: the browser's storage did not take the save (" + browserError + ")");
  return StoreFailure::Other;
}

json WebServices::recorded() const {
  // The dialog part is null when none is open, and the store is read directly since the wrapper
  // adds no data.
  return record_.dump(dialog_, exitRequested_, store_.snapshot());
}

}  // namespace zl::web
