#pragma once
// An advisory lock on a store file, held by one process at a time: a hidden lock file beside the
// store (.NAME.json.lock), locked with flock, so the lock goes with the process however it ends.

#include <string>

#include "runtime/services/services.h"

namespace zl {

class StoreLock {
 public:
  // Tries for up to waitMs (0: once) to take the lock of the store at storePath.
  StoreLock(const std::string& storePath, int waitMs);
  ~StoreLock();
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;

  bool held() const { return held_; }
  // Why it is not held: another process holds it, or what kept the lock file from opening
  // (a read-only folder, a data folder that is a file, a lock file that is a link).
  const std::string& why() const { return why_; }
  StoreFailure failure() const { return failure_; }
  const std::string& path() const { return lockPath_; }

 private:
  int fd_ = -1;
  bool held_ = false;
  StoreFailure failure_ = StoreFailure::Other;
  std::string lockPath_, why_;
};

// What errno means for a store that cannot be written, in words the user can act on.
std::string storeErrorCause(int err, const std::string& folder);
StoreFailure storeFailureOf(int err);

}  // namespace zl
