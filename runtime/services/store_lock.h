#pragma once
// An advisory lock on a store file, held by one process at a time: a hidden lock file beside the
// store (.NAME.json.lock), locked with flock, so the lock goes with the process however it ends.

#include <string>

namespace zl {

class StoreLock {
 public:
  // Tries for up to waitMs (0: once) to take the lock of the store at storePath.
  StoreLock(const std::string& storePath, int waitMs);
  ~StoreLock();
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;

  bool held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};

}  // namespace zl
