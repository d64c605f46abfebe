#include "runtime/services/file_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace zl {

namespace fs = std::filesystem;

namespace {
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
}  // namespace

FileStore::FileStore(std::string path, DebugLog* log) : path_(std::move(path)), log_(log) {
  std::error_code ec;
  if (!fs::exists(path_, ec)) return;
  std::ifstream in(path_, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  nlohmann::json j = nlohmann::json::parse(ss.str(), nullptr, false);
  if (!in || j.is_discarded() || !j.is_object()) {
    // Keep the unreadable file for inspection and start from nothing.
    std::string aside = path_ + ".unreadable";
    for (int n = 1; fs::exists(aside, ec); ++n) aside = path_ + ".unreadable." + std::to_string(n);
    fs::rename(path_, aside, ec);
    logLine(log_, "store file unreadable, moved aside to " + aside);
    return;
  }
  values_ = std::move(j);
}

std::optional<nlohmann::json> FileStore::get(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return *it;
}

void FileStore::set(const std::string& key, nlohmann::json value) {
  values_[key] = std::move(value);
}

bool FileStore::flush() {
  std::string tmp = path_ + ".tmp";
  std::string data = values_.dump();
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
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
