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

namespace {
// What each refusal of the data folder means, told and kept: one row an errno.
struct StoreCause {
  int err;
  StoreFailure failure;
  const char* before;  // the folder's name goes between the two, unless `after` is null
  const char* after;
};
constexpr StoreCause kStoreCauses[] = {
    {EROFS, StoreFailure::ReadOnly, "the data folder ", " is read-only"},
    {EACCES, StoreFailure::ReadOnly, "the data folder ", " may not be written (permission denied)"},
    {EPERM, StoreFailure::ReadOnly, "the data folder ", " may not be written (permission denied)"},
    {ENOTDIR, StoreFailure::NotAFolder, "the data folder ", " is not a folder"},
    {EEXIST, StoreFailure::NotAFolder, "the data folder ", " is not a folder"},
    {ENOENT, StoreFailure::NotAFolder, "the data folder ", " is missing"},
    {ENOSPC, StoreFailure::Full, "the disk of ", " is full"},
    {EDQUOT, StoreFailure::Full, "the disk of ", " is full"},
    {EFBIG, StoreFailure::Full, "the file-size limit was reached", nullptr},
};

const StoreCause* causeOf(int err) {
  for (const StoreCause& c : kStoreCauses) {
    if (c.err == err) return &c;
  }
  return nullptr;
}
}  // namespace

std::string storeErrorCause(int err, const std::string& folder) {
  const StoreCause* c = causeOf(err);
  if (!c) return std::strerror(err);
  std::string told(c->before);
  if (c->after) told.append(folder).append(c->after);
  return told;
}

StoreFailure storeFailureOf(int err) {
  const StoreCause* c = causeOf(err);
  return c ? c->failure : StoreFailure::Other;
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
