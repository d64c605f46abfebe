#include "runtime/services/store_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

namespace zl {

std::string storeErrorCause(int err, const std::string& folder) {
  switch (err) {
    case EROFS:
      return "the data folder " + folder + " is read-only";
    case EACCES:
    case EPERM:
      return "the data folder " + folder + " may not be written (permission denied)";
    case ENOTDIR:
    case EEXIST:
      return "the data folder " + folder + " is not a folder";
    case ENOENT:
      return "the data folder " + folder + " is missing";
    case ENOSPC:
    case EDQUOT:
      return "the disk of " + folder + " is full";
    case EFBIG:
      return "the file-size limit was reached";
    default:
      return std::strerror(err);
  }
}

StoreFailure storeFailureOf(int err) {
  switch (err) {
    case EROFS:
    case EACCES:
    case EPERM:
      return StoreFailure::ReadOnly;
    case ENOTDIR:
    case EEXIST:
    case ENOENT:
      return StoreFailure::NotAFolder;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return StoreFailure::Full;
    default:
      return StoreFailure::Other;
  }
}

StoreLock::StoreLock(const std::string& storePath, int waitMs) {
  // Hidden beside the store: a store's name never starts with a dot, so the two never meet, and
  // nothing that lists a store's own files (the copies set aside) sees it.
  std::filesystem::path p(storePath);
  std::string name = std::string(".").append(p.filename().string()).append(".lock");
  lockPath_ = (p.parent_path() / name).string();
  // Never through a link: a planted one would make the lock create a file anywhere.
  fd_ = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd_ < 0) {
    const int err = errno;
    why_ = err == ELOOP ? "the lock file " + lockPath_ + " is a link; remove it"
                        : storeErrorCause(err, p.parent_path().string());
    failure_ = storeFailureOf(err);
    return;
  }
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    why_ = "the lock file " + lockPath_ + " is not a plain file; remove it";
    ::close(fd_);
    fd_ = -1;
    return;
  }
  // Polled rather than blocking, so a stuck writer makes a flush fail instead of hanging the app.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
      held_ = true;
      return;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) {
      why_ = "the lock file " + lockPath_ + " cannot be locked: " + std::strerror(errno);
      return;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      why_ = "another process kept it locked (" + lockPath_ + ")";
      failure_ = StoreFailure::Locked;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

StoreLock::~StoreLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

}  // namespace zl
