/*
 * Serves the runtime without a window or device: one Impl object is the log, dialog, share, mail,
 * url and system backend at once, with a file store beside it. Calls on them land in a service
 * record or in plain fields, which recorded() and the accessors read back. attach() has to supply
 * the runtime before time can advance or a callback can be delivered; without one those steps are
 * skipped. services() hands out raw pointers into Impl, so this object must outlive their use.
 */
#include "platform/headless/headless_platform.h"

#include <iostream>

#include "runtime/services/service_record.h"

namespace zl {

using nlohmann::json;

struct HeadlessPlatform::Impl : DebugLog,
                                DialogService,
                                ShareService,
                                MailService,
                                UrlService,
                                SystemService {
  Impl(std::string dataDir, bool echo) : store(std::move(dataDir), this), echo(echo) {}

  // DebugLog
  void line(const std::string& text) override {
    record.log(text);
    if (echo) std::cerr << text << '\n';
  }
  // DialogService
  bool supported() const override { return true; }
  void show(const std::string& title, const std::string& message,
            const std::vector<std::string>& buttons,
            std::function<void(const std::string&)> answered) override {
    // There is room for one dialog: a second show() before an answer replaces the first and drops
    // its callback.
    dialog = json{{"title", title}, {"message", message}, {"buttons", buttons}};
    onAnswer = std::move(answered);
  }
  // ShareService (supported() is shared with the dialog: both always there)
  bool genericShareAvailable() const override { return true; }
  void share(const ShareRequest& r) override { record.shared(r); }
  // MailService
  bool mailAvailable() const override { return true; }
  void compose(const MailRequest& r, std::function<void(MailOutcome)> done) override {
    record.mailed(r, MailOutcome::Sent);
    // Posted instead of called directly, so compose() returns before its caller hears the outcome.
    if (done && rt) rt->post(*rt, [done] { done(MailOutcome::Sent); });
  }
  // UrlService
  bool open(const std::string& url) override {
    // As a window's opener: an address too long to hand over is refused, not recorded.
    if (url.size() > kMaxOpenedUrlBytes) {
      // An address of exactly kMaxOpenedUrlBytes still passes; one byte more ends here, and the
      // false tells a caller such as the donation form that no page opened.
      line("url: refused an address of " + std::to_string(url.size()) + " bytes, more than the " +
           std::to_string(kMaxOpenedUrlBytes) + " an opener can be given");
      return false;
    }
    record.opened(url);
    return true;
  }
  // SystemService
  void keepAwake(bool on) override { awake = on; }
  void exit() override { exited = true; }

  FileStoreService store;
  bool echo;
  Runtime* rt = nullptr;
  ServiceRecord record;
  // Null stands for no dialog on show, which is what answer() tests.
  json dialog = nullptr;
  std::function<void(const std::string&)> onAnswer;
  bool awake = false, exited = false;
};

HeadlessPlatform::HeadlessPlatform(std::string dataDir, std::string installDir, bool echoLog)
    : impl_(std::make_unique<Impl>(std::move(dataDir), echoLog)) {
  installDir_ = std::move(installDir);
}

HeadlessPlatform::~HeadlessPlatform() = default;

Services HeadlessPlatform::services() {
  Services s;
  s.log = impl_.get();
  s.store = &impl_->store;
  s.dialog = impl_.get();
  s.share = impl_.get();
  s.mail = impl_.get();
  s.url = impl_.get();
  s.system = impl_.get();
  s.installDir = installDir_;
  return s;
}

void HeadlessPlatform::attach(Runtime* rt) {
  rt_ = rt;
  // Impl needs its own pointer because compose() posts through it.
  impl_->rt = rt;
}

void HeadlessPlatform::waitMs(double ms) {
  // Counted from the runtime's own clock: at now() 1000, a wait of 250 advances to 1250.
  if (rt_) rt_->advanceTo(rt_->now() + ms);
}

void HeadlessPlatform::frames(int n) {
  if (rt_) rt_->advanceFrames(n);
}

bool HeadlessPlatform::answer(const std::string& label) {
  if (impl_->dialog.is_null()) return false;
  // Both fields are emptied before the callback runs, so a dialog that the callback itself shows
  // is kept and can be answered next.
  impl_->dialog = nullptr;
  auto cb = std::move(impl_->onAnswer);
  impl_->onAnswer = nullptr;
  if (cb && rt_) {
    rt_->invoke([&] { cb(label); });
    // Runs what the callback posted, such as a mail outcome, before answer() returns.
    rt_->runPosted();
  }
  return true;
}

json HeadlessPlatform::recorded() const {
  return impl_->record.dump(impl_->dialog, impl_->exited, impl_->store.snapshot());
}

const std::vector<std::string>& HeadlessPlatform::logLines() const {
  return impl_->record.logLines();
}
const std::vector<std::string>& HeadlessPlatform::opened() const {
  return impl_->record.openedUrls();
}
bool HeadlessPlatform::exited() const { return impl_->exited; }
bool HeadlessPlatform::keptAwake() const { return impl_->awake; }

}  // namespace zl
