#pragma once
// The services of the browser platform: an HTML dialog, a new tab for addresses, the Web Share
// API (a download where it is missing), a mailto link, the wake lock, and the store as files in
// a folder the page keeps in the browser's persistent storage.

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "runtime/core/lifetime.h"
#include "runtime/runtime.h"
#include "runtime/services/file_store.h"
#include "runtime/services/service_record.h"
#include "runtime/services/services.h"

namespace zl::web {

class PersistedStoreService;

class WebServices final : public Lifetime,
                          public DebugLog,
                          public DialogService,
                          public ShareService,
                          public MailService,
                          public UrlService,
                          public SystemService {
 public:
  WebServices(std::string dataDir, std::string installDir, bool verbose);
  ~WebServices() override;
  Services services();
  void attach(Runtime* rt) { rt_ = rt; }

  // DebugLog
  void line(const std::string& text) override;
  // DialogService, ShareService and MailService
  bool supported() const override { return true; }
  void show(const std::string& title, const std::string& message,
            const std::vector<std::string>& buttons,
            std::function<void(const std::string&)> answered) override;
  // ShareService
  bool genericShareAvailable() const override { return true; }
  void share(const ShareRequest& request) override;
  // MailService
  bool mailAvailable() const override { return true; }
  void compose(const MailRequest& request, std::function<void(MailOutcome)> done) override;
  // UrlService
  bool open(const std::string& url) override;
  // SystemService
  void keepAwake(bool on) override;
  void exit() override;

  // The page's dialog was answered with a button's label ("" when dismissed).
  void dialogAnswered(const std::string& label);
  bool exitRequested() const { return exitRequested_; }
  // The page has read the browser's storage into the data folder: each store's changes since
  // its last save go on top; the number of stores that wrote their file. stored(): what they
  // wrote has reached the storage.
  int mergeStored();
  void stored();
  // The browser's storage refused a save with the error named (a DOMException's name): why, in
  // the kinds the user is told of; logged.
  StoreFailure storeRefused(const std::string& browserError);
  nlohmann::json recorded() const;

 private:
  std::string dataDir_, installDir_;
  bool verbose_;
  FileStoreService store_;
  std::unique_ptr<PersistedStoreService> persisted_;
  Runtime* rt_ = nullptr;
  std::function<void(const std::string&)> answer_;
  bool dialogOpen_ = false;
  nlohmann::json dialog_ = nullptr;
  ServiceRecord record_;
  bool exitRequested_ = false;
  bool awake_ = false;
};

}  // namespace zl::web
