/*
 * Turns a folder and a name into an open descriptor or a stated reason for having none, and reads
 * such a file whole into memory. The name is first checked as text, then folder and file are
 * resolved to real paths and compared, and only then is the file opened and its kind and size
 * taken from the descriptor. The reader builds on the opener, so it inherits these checks, and it
 * applies the size bound again to the bytes that arrive.
 */
#include "runtime/services/folder_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "runtime/services/bundle_file.h"

namespace zl {

namespace {

// The folder's own path with every link resolved, or empty (errno set).
std::string resolved(const std::string& path) {
  // realpath allocates the result with malloc, hence free as the deleter. On failure the pointer
  // is null and free is not called, so errno reaches the caller untouched.
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
  return real ? std::string(real.get()) : std::string();
}

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "is a folder, not a file";
  if (S_ISFIFO(mode)) return "is a FIFO, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
  if (S_ISSOCK(mode)) return "is a socket, not a file";
  return "is not a regular file";
}

}  // namespace

FolderFile::~FolderFile() {
  if (fd_ >= 0) ::close(fd_);
}

FolderFile::FolderFile(FolderFile&& o) noexcept
    : fd_(o.fd_),
      size_(o.size_),
      path_(std::move(o.path_)),
      refusal_(std::move(o.refusal_)),
      missing_(o.missing_) {
  // Without this both objects would close the same descriptor, which may by then belong to another
  // file.
  o.fd_ = -1;
}

FolderFile& FolderFile::operator=(FolderFile&& o) noexcept {
  if (this != &o) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = o.fd_;
    o.fd_ = -1;
    size_ = o.size_;
    path_ = std::move(o.path_);
    refusal_ = std::move(o.refusal_);
    missing_ = o.missing_;
  }
  return *this;
}

int FolderFile::release() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

std::string FolderFile::problem() const {
  if (missing_) return "is missing";
  return refusal_;
}

FolderFile openFolderFile(const std::string& folder, const std::string& name, uint64_t maxBytes) {
  FolderFile f;
  std::optional<std::string> joined = bundleFile(folder, name);
  // Set before any check, so that a refused or missing file can still be named in a warning.
  f.path_ = joined.value_or((folder.empty() ? std::string(".") : folder) + "/" + name);
  if (!joined) {
    f.refusal_ = "is not a name inside its folder";
    return f;
  }
  const std::string root = resolved(folder.empty() ? "." : folder);
  if (root.empty()) {
    // A folder that does not exist counts as a missing file, not as a refusal.
    if (errno == ENOENT) {
      f.missing_ = true;
    } else {
      f.refusal_ = std::string("cannot be reached: ") + std::strerror(errno);
    }
    return f;
  }
  // Resolved without opening anything, so no open ever lands outside the folder.
  std::string real = resolved(*joined);
  if (real.empty()) {
    // Saved first, because the lstat below may overwrite errno. If lstat finds an entry where
    // realpath reported ENOENT, the name itself exists but leads nowhere.
    const int err = errno;
    struct stat st {};
    if (err == ENOENT && ::lstat(joined->c_str(), &st) != 0) {
      f.missing_ = true;
    } else if (err == ENOENT) {
      f.refusal_ = "is a link to nothing";
    } else if (err == ELOOP) {
      f.refusal_ = "is a loop of links";
    } else if (err == ENOTDIR) {
      f.refusal_ = "lies under something that is not a folder";
    } else {
      f.refusal_ = std::string("cannot be reached: ") + std::strerror(err);
    }
    return f;
  }
  // The prefix must end at a slash: with root /data, /database/x matches the first five characters
  // but has 'b' where '/' is needed. The root "/" already ends in its slash.
  if (real.size() <= root.size() || real.compare(0, root.size(), root) != 0 ||
      (root != "/" && real[root.size()] != '/')) {
    f.refusal_ = "links outside its folder " + root + " (to " + real + ")";
    return f;
  }
  // O_NOFOLLOW: the resolved path holds no link, unless one was put there since. O_NONBLOCK: a
  // FIFO opens at once, to be refused below, instead of waiting for a writer.
  int fd = ::open(real.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    f.refusal_ = errno == ELOOP ? std::string("became a link while it was opened")
                                : std::string("cannot be opened: ") + std::strerror(errno);
    return f;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    f.refusal_ = std::string("cannot be examined: ") + std::strerror(errno);
    ::close(fd);
    return f;
  }
  if (!S_ISREG(st.st_mode)) {
    f.refusal_ = kindOf(st.st_mode);
    ::close(fd);
    return f;
  }
  if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    f.refusal_ = "is " + std::to_string(st.st_size) + " bytes, more than the " +
                 std::to_string(maxBytes) + " such a file may have";
    ::close(fd);
    return f;
  }
  // Ownership passes to the object only here, which is why the refusals above close fd themselves.
  f.fd_ = fd;
  f.size_ = static_cast<uint64_t>(st.st_size);
  return f;
}

FolderRead readFolderFile(const std::string& folder, const std::string& name, uint64_t maxBytes) {
  FolderRead r;
  FolderFile f = openFolderFile(folder, name, maxBytes);
  r.path = f.path();
  r.missing = f.missing();
  if (!f.ok()) {
    r.problem = f.problem();
    return r;
  }
  std::string bytes;
  // The spare byte lets an unchanged file reach its end without growing the buffer: 10 bytes leave
  // one free, and the next read returns 0.
  bytes.resize(static_cast<size_t>(f.size()) + 1);
  size_t have = 0;
  for (;;) {
    if (have == bytes.size()) {
      if (have > maxBytes) break;
      // Capped one byte past the bound, since that extra byte is what proves the file too long. A
      // full 11-byte buffer grows to 4118, if the bound allows.
      bytes.resize(std::min<uint64_t>(maxBytes + 1, have * 2 + 4096));
    }
    ssize_t n = ::read(f.fd(), bytes.data() + have, bytes.size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      r.problem = std::string("cannot be read: ") + std::strerror(errno);
      return r;
    }
    if (n == 0) break;
    have += static_cast<size_t>(n);
  }
  if (have > maxBytes) {
    r.problem = "grew past the " + std::to_string(maxBytes) + " bytes such a file may have";
    return r;
  }
  bytes.resize(have);
  r.bytes = std::move(bytes);
  return r;
}

}  // namespace zl
