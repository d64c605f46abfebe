#pragma once
// The local store as files: one JSON file per store in the data directory, written to a
// temporary file of its own, synced and renamed under a lock, so neither a crash nor a second
// process writing the same store leaves half a store behind. Each flush merges what this copy
// changed into what the file holds by then, so a second copy's changes are never lost either.

#include <sys/types.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "runtime/services/services.h"

namespace zl {

class FileStore : public LocalStore {
 public:
  FileStore(std::string path, DebugLog* log);
  std::optional<nlohmann::json> get(const std::string& key) const override;
  void set(const std::string& key, nlohmann::json value) override;
  bool flush() override;
  bool flushWith(const std::string& key, const Change& change) override;
  StoreFailure failure() const override { return failure_; }
  bool reload() override;
  std::string keepCopyAside(const std::string& why) override;
  const nlohmann::json& values() const { return values_; }

 private:
  // Which file the path named when it was last read or written: a rename makes a new one.
  struct Seen {
    dev_t dev;
    ino_t ino;
    off_t size;
    long mtimeSec, mtimeNsec;
    bool operator==(const Seen& o) const {
      return dev == o.dev && ino == o.ino && size == o.size && mtimeSec == o.mtimeSec &&
             mtimeNsec == o.mtimeNsec;
    }
  };
  enum class Disk { Read, Absent, Unreadable };
  // The file as it is now. One that cannot be used is said, set aside and reported Unreadable.
  Disk readDisk(nlohmann::json& out);
  std::optional<Seen> seenNow() const;
  bool write(const std::string* key, const Change* change);
  void removeStaleTemporaries();
  void say(const std::string& s) const;  // the debug log and standard error

  std::string path_, dir_, file_;
  DebugLog* log_;
  nlohmann::json values_ = nlohmann::json::object();
  nlohmann::json base_ = nlohmann::json::object();  // the file as this copy last read or wrote it
  std::optional<Seen> seen_;
  StoreFailure failure_ = StoreFailure::Other;
};

class FileStoreService : public StoreService {
 public:
  FileStoreService(std::string dataDir, DebugLog* log);
  LocalStore* open(const std::string& name) override;
  static bool validName(const std::string& name);
  // Every open store's values, for the driver's dump.
  nlohmann::json snapshot() const;

 private:
  std::string dir_;
  DebugLog* log_;
  std::map<std::string, std::unique_ptr<FileStore>> open_;
};

}  // namespace zl
