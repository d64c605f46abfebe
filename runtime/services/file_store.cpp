#include "runtime/services/file_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "runtime/document/json_text.h"
#include "runtime/services/folder_file.h"
#include "runtime/services/store_lock.h"
#include "runtime/services/store_merge.h"
#include "runtime/services/warning.h"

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
  for (int n = 2; fs::exists(fs::symlink_status(name, ec)); ++n)
    name = base + "-" + std::to_string(n);
  return name;
}
}  // namespace

FileStore::FileStore(std::string path, DebugLog* log) : path_(std::move(path)), log_(log) {
  fs::path p(path_);
  dir_ = p.parent_path().string();
  if (dir_.empty()) dir_ = ".";
  file_ = p.filename().string();
  removeStaleTemporaries();
  seen_ = seenNow();
  if (readDisk(base_) != Disk::Read) base_ = nlohmann::json::object();
  values_ = base_;
}

void FileStore::say(const std::string& s) const {
  logLine(log_, s);
  warn(s);
}

std::optional<FileStore::Seen> FileStore::seenNow() const {
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0) return std::nullopt;
  return Seen{st.st_dev, st.st_ino, st.st_size, static_cast<long>(st.st_mtim.tv_sec),
              static_cast<long>(st.st_mtim.tv_nsec)};
}

FileStore::Disk FileStore::readDisk(nlohmann::json& out) {
  struct stat st {};
  if (::stat(dir_.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) return Disk::Absent;
  FolderRead r = readFolderFile(dir_, file_, kMaxStoreBytes);
  if (r.missing) return Disk::Absent;
  std::string why = r.problem;
  if (r.bytes) {
    try {
      std::optional<nlohmann::json> j = parseJsonText(*r.bytes);
      if (j && j->is_object()) {
        out = std::move(*j);
        return Disk::Read;
      }
      why = "does not hold an object of values";
    } catch (const JsonTextError& e) {
      why = std::string("is not JSON: ") + e.what();
    }
  }
  // Keep the unusable file for inspection (a link is moved, never what it points to) and start
  // from nothing.
  std::string aside = asideName(path_, "unreadable");
  std::error_code ec;
  fs::rename(path_, aside, ec);
  say("store file " + path_ + " " + why + "; " +
      (ec ? "it could not be moved aside (" + ec.message() + ")" : "moved aside to " + aside));
  return Disk::Unreadable;
}

// Temporaries of writes that never reached their rename (a crash, a power cut). Only while the
// lock is held: another process may be between writing its temporary and renaming it.
void FileStore::removeStaleTemporaries() {
  StoreLock lock(path_, 0);
  if (!lock.held()) return;
  std::string prefix = file_ + ".tmp";
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(dir_, ec))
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

bool FileStore::reload() {
  std::optional<Seen> now = seenNow();
  if (now == seen_) return false;
  seen_ = now;
  nlohmann::json theirs = nlohmann::json::object();
  // A file set aside leaves nothing of another copy to take in: what this copy holds stands,
  // and all of it is written at the next flush.
  if (readDisk(theirs) == Disk::Unreadable) {
    base_ = nlohmann::json::object();
    return false;
  }
  nlohmann::json merged = mergeStore(base_, values_, theirs);
  base_ = std::move(theirs);
  if (merged == values_) return false;
  values_ = std::move(merged);
  return true;
}

std::string FileStore::keepCopyAside(const std::string& why) {
  // Read as any store file is read: a link to a file outside the data folder is not copied in.
  FolderRead r = readFolderFile(dir_, file_, kMaxStoreBytes);
  if (r.missing) return {};
  if (!r.bytes) {
    say("no copy kept of " + path_ + ": it " + r.problem);
    return {};
  }
  std::string aside = asideName(path_, why);
  int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  bool ok = fd >= 0 && writeAll(fd, *r.bytes) && ::fsync(fd) == 0;
  const int err = errno;
  if (fd >= 0) ok = ::close(fd) == 0 && ok;
  if (!ok) {
    if (fd >= 0) ::unlink(aside.c_str());
    say("could not keep a copy of " + path_ + ": " + storeErrorCause(err, dir_));
    return {};
  }
  logLine(log_, "kept a copy of " + path_ + " as " + aside);
  return aside;
}

bool FileStore::flush() { return write(nullptr, nullptr); }

bool FileStore::flushWith(const std::string& key, const Change& change) {
  return write(&key, &change);
}

bool FileStore::write(const std::string* key, const Change* change) {
  // One writer at a time across processes, each with its own temporary, so two writers can
  // never interleave bytes in one file.
  StoreLock lock(path_, kLockWaitMs);
  if (!lock.held()) {
    // Kept in memory as set() keeps a value: the next flush writes it.
    if (key && change) values_[*key] = (*change)(get(*key));
    say("store " + path_ + " not written: " + lock.why());
    failure_ = lock.failure();
    return false;
  }
  // What the file holds now, with this copy's changes on top.
  nlohmann::json theirs = nlohmann::json::object();
  Disk disk = readDisk(theirs);
  nlohmann::json merged = disk == Disk::Unreadable ? values_ : mergeStore(base_, values_, theirs);
  if (key && change) {
    auto it = merged.find(*key);
    merged[*key] = (*change)(it == merged.end() ? std::nullopt : std::optional(*it));
  }
  // Invalid UTF-8 in a value is written replaced rather than failing the whole store.
  std::string data = merged.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::string tmp = path_ + ".tmp.XXXXXX";
  int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    if (key) values_[*key] = merged[*key];
    say("store " + path_ + " not written: " + storeErrorCause(err, dir_));
    failure_ = storeFailureOf(err);
    return false;
  }
  bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
  int err = errno;
  struct stat st {};
  const bool statted = ok && ::fstat(fd, &st) == 0;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(tmp.c_str(), path_.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    if (key) values_[*key] = merged[*key];
    ::unlink(tmp.c_str());
    say("store " + path_ + " not written: " + storeErrorCause(err, dir_));
    failure_ = storeFailureOf(err);
    return false;
  }
  // The rename itself must reach the disk.
  int dfd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  values_ = merged;
  base_ = std::move(merged);
  if (statted)
    seen_ = Seen{st.st_dev, st.st_ino, st.st_size, static_cast<long>(st.st_mtim.tv_sec),
                 static_cast<long>(st.st_mtim.tv_nsec)};
  else
    seen_ = seenNow();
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
  if (ec) {
    std::string why = "the data folder " + dir_ + " cannot be made: " + ec.message() +
                      "; what is changed is not kept";
    logLine(log_, why);
    warn(why);
  }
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
