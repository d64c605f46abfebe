#include "runtime/services/file_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/document/json_text.h"
#include "runtime/services/store_lock.h"

namespace zl {

namespace fs = std::filesystem;

namespace {
// How long a flush waits for another process's write of the same store.
constexpr int kLockWaitMs = 2000;

void logLine(DebugLog* log, const std::string& s) {
  if (log) log->line(s);
}

bool writeAll(int fd, const std::string& data) {
  size_t off = 0;
  while (off < data.size()) {
    ssize_t n = ::write(fd, data.data() + off, data.size() - off);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    off += static_cast<size_t>(n);
  }
  return true;
}
// A free name beside the store file that says why and when it was set aside, so a later copy
// never overwrites an earlier one: kelvanor_free.json.unreadable-20261224T110152Z(-2...).
std::string asideName(const std::string& path, const std::string& why) {
  std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&t, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  std::string base = path + "." + why + "-" + stamp;
  std::string name = base;
  std::error_code ec;
  for (int n = 2; fs::exists(name, ec); ++n) name = base + "-" + std::to_string(n);
  return name;
}
}  // namespace

FileStore::FileStore(std::string path, DebugLog* log) : path_(std::move(path)), log_(log) {
  removeStaleTemporaries();
  std::error_code ec;
  if (!fs::exists(path_, ec)) return;
  std::ifstream in(path_, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::optional<nlohmann::json> j;
  try {
    j = parseJsonText(ss.str());
  } catch (const JsonTextError& e) {
    logLine(log_, "store file " + path_ + ": " + e.what());
  }
  if (!in || !j || !j->is_object()) {
    // Keep the unreadable file for inspection and start from nothing.
    std::string aside = asideName(path_, "unreadable");
    fs::rename(path_, aside, ec);
    logLine(log_, "store file " + path_ + " unreadable, moved aside to " + aside);
    return;
  }
  values_ = std::move(*j);
}

// Temporaries of writes that never reached their rename (a crash, a power cut). Only while the
// lock is held: another process may be between writing its temporary and renaming it.
void FileStore::removeStaleTemporaries() {
  StoreLock lock(path_, 0);
  if (!lock.held()) return;
  fs::path p(path_);
  std::string prefix = p.filename().string() + ".tmp";
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(p.parent_path(), ec))
    if (e.path().filename().string().rfind(prefix, 0) == 0) {
      fs::remove(e.path(), ec);
      logLine(log_, "removed a stale temporary store file " + e.path().string());
    }
}

std::optional<nlohmann::json> FileStore::get(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return *it;
}

void FileStore::set(const std::string& key, nlohmann::json value) {
  values_[key] = std::move(value);
}

std::string FileStore::keepCopyAside(const std::string& why) {
  std::error_code ec;
  if (!fs::exists(path_, ec)) return {};
  std::string aside = asideName(path_, why);
  if (!fs::copy_file(path_, aside, ec)) {
    logLine(log_, "could not keep a copy of " + path_ + ": " + ec.message());
    return {};
  }
  logLine(log_, "kept a copy of " + path_ + " as " + aside);
  return aside;
}

bool FileStore::flush() {
  // Invalid UTF-8 in a value is written replaced rather than failing the whole store.
  std::string data = values_.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // One writer at a time across processes, each with its own temporary, so two writers can
  // never interleave bytes in one file.
  StoreLock lock(path_, kLockWaitMs);
  if (!lock.held()) {
    logLine(log_, "store flush failed: " + path_ + " is being written by another process");
    return false;
  }
  std::string tmp = path_ + ".tmp.XXXXXX";
  int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) {
    logLine(log_, "store flush failed: " + std::string(std::strerror(errno)));
    return false;
  }
  bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (!ok || ::rename(tmp.c_str(), path_.c_str()) != 0) {
    logLine(log_, "store flush failed: " + std::string(std::strerror(errno)));
    ::unlink(tmp.c_str());
    return false;
  }
  // The rename itself must reach the disk.
  std::string dir = fs::path(path_).parent_path().string();
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

FileStoreService::FileStoreService(std::string dataDir, DebugLog* log)
    : dir_(std::move(dataDir)), log_(log) {}

bool FileStoreService::validName(const std::string& name) {
  if (name.empty() || name.size() > 100 || name[0] == '.') return false;
  for (unsigned char c : name)
    if (!(std::isalnum(c) || c == '_' || c == '-' || c == '.')) return false;
  return true;
}

LocalStore* FileStoreService::open(const std::string& name) {
  if (!validName(name)) {
    logLine(log_, "refused a store name that is not a plain file name");
    return nullptr;
  }
  auto it = open_.find(name);
  if (it != open_.end()) return it->second.get();
  std::error_code ec;
  fs::create_directories(dir_, ec);
  auto store = std::make_unique<FileStore>((fs::path(dir_) / (name + ".json")).string(), log_);
  LocalStore* raw = store.get();
  open_[name] = std::move(store);
  return raw;
}

nlohmann::json FileStoreService::snapshot() const {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [name, store] : open_) out[name] = store->values();
  return out;
}

}  // namespace zl
