#pragma once
// The services of the window platform: SDL's message box, URL opener, clipboard and screen
// saver, the store in the per-user data folder, and a debug log on standard error when verbose.
// Everything is also recorded for the driver's dump.

#include <SDL.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/lifetime.h"
#include "runtime/runtime.h"
#include "runtime/services/file_store.h"
#include "runtime/services/service_record.h"
#include "runtime/services/services.h"
#if defined(__linux__) && !defined(__ANDROID__)
#include "platform/sdl/url_opener.h"
#endif

namespace zl::sdl {

class WindowServices final : public Lifetime,
                             public DebugLog,
                             public DialogService,
                             public ShareService,
                             public MailService,
                             public UrlService,
                             public SystemService {
 public:
  WindowServices(std::string dataDir, std::string installDir, bool verbose);
  Services services();
  // The runtime the answers are posted to; until then they are dropped.
  void attach(Runtime* rt) { rt_ = rt; }
  void setWindow(SDL_Window* w) { window_ = w; }
  // Notices (where a shared picture went) show in the title bar, and as the application's own
  // notice when someone is there to dismiss it (without a runtime, as a message box).
  void setModalNotices(bool on) { modalNotices_ = on; }
  void notice(const std::string& text, const std::string& urdu);
  // Addresses whose opener failed after it had started are told to the runtime (its notice).
  void reportOpenerFailures();

  // DebugLog
  void line(const std::string& text) override;
  // DialogService, ShareService and MailService: all three exist on every desktop.
  bool supported() const override { return true; }
  void show(const std::string& title, const std::string& message,
            const std::vector<std::string>& buttons,
            std::function<void(const std::string&)> answered) override;
  // ShareService
  bool genericShareAvailable() const override { return true; }
  void share(const ShareRequest& request) override;
  // MailService
  bool mailAvailable() const override;
  void compose(const MailRequest& request, std::function<void(MailOutcome)> done) override;
  // UrlService
  bool open(const std::string& url) override;
  // SystemService
  // SDL's screen saver belongs to the main thread: asked elsewhere (the start screen is built
  // on a thread while the window starts), it is applied by applyKeepAwake() on the main thread.
  void keepAwake(bool on) override;
  void applyKeepAwake();
  void exit() override { exitRequested_ = true; }

  // The main loop shows a requested dialog between frames: the box is modal and blocks.
  bool dialogPending() const { return dialog_.has_value(); }
  void runPendingDialog();

  bool exitRequested() const { return exitRequested_; }
  bool verbose() const { return verbose_; }
  const std::string& dataDir() const { return dataDir_; }
  nlohmann::json recorded() const;

 private:
  struct Dialog {
    std::string title, message;
    std::vector<std::string> buttons;
    std::function<void(const std::string&)> answered;
  };
  bool openerAvailable() const;

  std::string dataDir_, installDir_;
  bool verbose_;
  FileStoreService store_;
  Runtime* rt_ = nullptr;
  SDL_Window* window_ = nullptr;
  std::optional<Dialog> dialog_;
  ServiceRecord record_;
  std::thread::id mainThread_ = std::this_thread::get_id();
  std::optional<bool> awakeAsked_;  // not yet applied
  bool exitRequested_ = false;
  bool modalNotices_ = true;
  int shareCount_ = 0;
#if defined(__linux__) && !defined(__ANDROID__)
  UrlOpener opener_;
#endif
};

// xdg-open on the search path (Linux desktops only; elsewhere the system opens links itself).
bool urlOpenerInstalled();

}  // namespace zl::sdl
