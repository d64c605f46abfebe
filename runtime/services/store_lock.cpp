#include "runtime/services/store_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

namespace zl {

StoreLock::StoreLock(const std::string& storePath, int waitMs) {
  // Hidden beside the store: a store's name never starts with a dot, so the two never meet, and
  // nothing that lists a store's own files (the copies set aside) sees it.
  std::filesystem::path p(storePath);
  std::string name = std::string(".").append(p.filename().string()).append(".lock");
  std::string lockPath = (p.parent_path() / name).string();
  fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) return;
  // Polled rather than blocking, so a stuck writer makes a flush fail instead of hanging the app.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
      held_ = true;
      return;
    }
    if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline)
      return;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

StoreLock::~StoreLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

}  // namespace zl
