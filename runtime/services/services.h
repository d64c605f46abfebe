#pragma once
// What the runtime asks of a platform. Each platform implements these; the application reaches
// them only through the runtime, so it runs unchanged headless, in tests and in a window.

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zl {

struct Image {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // row-major 0xAARRGGBB, straight alpha
};

class DebugLog {
 public:
  virtual ~DebugLog() = default;
  virtual void line(const std::string& text) = 0;
};

// Why a store could not be written, in the kinds a user can act on.
enum class StoreFailure {
  ReadOnly,    // the folder may not be written: a read-only disk, no permission
  NotAFolder,  // the data folder is a file, or is gone
  Full,        // no room: the disk, a quota or a file-size limit
  Locked,      // another process kept the store locked
  Other,
};

// Named, keyed JSON values with an explicit flush.
class LocalStore {
 public:
  virtual ~LocalStore() = default;
  virtual std::optional<nlohmann::json> get(const std::string& key) const = 0;
  virtual void set(const std::string& key, nlohmann::json value) = 0;
  virtual bool flush() = 0;  // false when the data could not be written
  // Why the latest flush that returned false failed.
  virtual StoreFailure failure() const { return StoreFailure::Other; }
  // Takes in what another copy of the app wrote since, keeping this copy's unwritten changes on
  // top; true when any value changed.
  virtual bool reload() { return false; }
  // Sets `key` to change(what it holds) and flushes, as one step: where another process may
  // write the store, `change` sees the value as it is on disk at that moment.
  using Change = std::function<nlohmann::json(const std::optional<nlohmann::json>&)>;
  virtual bool flushWith(const std::string& key, const Change& change) {
    set(key, change(get(key)));
    return flush();
  }
  // Copies what is stored now to a new timestamped name before a caller replaces a value it
  // cannot use; returns where the copy went, empty when there was nothing to copy or it failed.
  virtual std::string keepCopyAside(const std::string& /*why*/) { return {}; }
};

class StoreService {
 public:
  virtual ~StoreService() = default;
  // nullptr for a name that is not a plain file name.
  virtual LocalStore* open(const std::string& name) = 0;
};

class DialogService {
 public:
  virtual ~DialogService() = default;
  virtual bool supported() const = 0;
  // The answer arrives later, between frames, with the chosen button's label ("" if dismissed).
  virtual void show(const std::string& title, const std::string& message,
                    const std::vector<std::string>& buttons,
                    std::function<void(const std::string&)> answered) = 0;
};

struct ShareRequest {
  std::string subject, message;
  bool html = false;
  std::optional<Image> image;
  double x = 0, y = 0;  // where the share sheet anchors on a tablet
};

class ShareService {
 public:
  virtual ~ShareService() = default;
  virtual bool supported() const = 0;
  virtual bool genericShareAvailable() const = 0;
  virtual void share(const ShareRequest& request) = 0;
};

enum class MailOutcome { Sent, Saved, Cancelled, Failed };
const char* outcomeName(MailOutcome o);

struct MailRequest {
  std::string subject, to, body;
  bool html = false;
};

class MailService {
 public:
  virtual ~MailService() = default;
  virtual bool supported() const = 0;
  virtual bool mailAvailable() const = 0;
  virtual void compose(const MailRequest& request, std::function<void(MailOutcome)> done) = 0;
};

// Opens an address in the system's browser, store or mail application. Callers go through
// Runtime::openUrl, which refuses anything but http, https and mailto.
// The longest address an opener can be handed: it travels as one argument of a new program,
// and Linux refuses a longer argument (128 KiB with its NUL) without the opener ever starting.
inline constexpr size_t kMaxOpenedUrlBytes = 128 * 1024 - 1;

class UrlService {
 public:
  virtual ~UrlService() = default;
  virtual bool open(const std::string& url) = 0;
};

class SystemService {
 public:
  virtual ~SystemService() = default;
  virtual void keepAwake(bool on) = 0;
  virtual void exit() = 0;
};

struct Services {
  DebugLog* log = nullptr;
  StoreService* store = nullptr;
  DialogService* dialog = nullptr;
  ShareService* share = nullptr;
  MailService* mail = nullptr;
  UrlService* url = nullptr;
  SystemService* system = nullptr;
  std::string installDir;  // the bundle
};

// GET query building and the scheme rule, shared by every platform.
std::string percentEncode(const std::string& s);
std::string buildGetUrl(const std::string& base,
                        const std::vector<std::pair<std::string, std::string>>& query);
bool isAllowedUrl(const std::string& url);

}  // namespace zl
