#pragma once
// The local store as files: one JSON file per store in the data directory, written to a
// temporary file of its own, synced and renamed under a lock, so neither a crash nor a second
// process writing the same store leaves half a store behind.

#include <map>
#include <memory>
#include <string>

#include "runtime/services/services.h"

namespace zl {

class FileStore : public LocalStore {
 public:
  FileStore(std::string path, DebugLog* log);
  std::optional<nlohmann::json> get(const std::string& key) const override;
  void set(const std::string& key, nlohmann::json value) override;
  bool flush() override;
  std::string keepCopyAside(const std::string& why) override;
  const nlohmann::json& values() const { return values_; }

 private:
  void removeStaleTemporaries();

  std::string path_;
  DebugLog* log_;
  nlohmann::json values_ = nlohmann::json::object();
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
