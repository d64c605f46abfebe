#pragma once
// The one way a file of the bundle or of the data folder is opened for reading. It must stay
// inside its folder once every link is resolved, be a regular file (a FIFO would block the
// reader for ever, a device never end) and be no larger than its reader's bound, checked on the
// open file before a byte is read. A refusal says why, for a warning that names the file.

#include <cstdint>
#include <optional>
#include <string>

namespace zl {

// Bounds far above what the book ships, low enough that a hostile file is refused at once.
inline constexpr uint64_t kMaxTextBytes = 16u << 20;       // XML and plain texts, settings
inline constexpr uint64_t kMaxDocumentBytes = 256u << 20;  // the document
inline constexpr uint64_t kMaxFontBytes = 64u << 20;
inline constexpr uint64_t kMaxPictureBytes = 128u << 20;
inline constexpr uint64_t kMaxSoundBytes = 64u << 20;  // hours of speech; read as it plays
inline constexpr uint64_t kMaxStoreBytes = 4u << 20;   // a store holds a few kilobytes

class FolderFile {
 public:
  FolderFile() = default;
  ~FolderFile();
  FolderFile(FolderFile&& o) noexcept;
  FolderFile& operator=(FolderFile&& o) noexcept;
  FolderFile(const FolderFile&) = delete;
  FolderFile& operator=(const FolderFile&) = delete;

  bool ok() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // Hands the descriptor over (to a library that closes it); the object no longer owns it.
  int release();
  uint64_t size() const { return size_; }
  const std::string& path() const { return path_; }  // as named: folder/name
  bool missing() const { return missing_; }          // nothing by that name: not a refusal
  // Why it was not opened: "is a FIFO", "links outside ...", "is 3 GB, more than ..."; empty
  // when it was opened or is missing.
  const std::string& refusal() const { return refusal_; }
  // What a warning says after the file's name: the refusal, or "is missing".
  std::string problem() const;

 private:
  friend FolderFile openFolderFile(const std::string&, const std::string&, uint64_t);
  int fd_ = -1;
  uint64_t size_ = 0;
  std::string path_, refusal_;
  bool missing_ = false;
};

// Opens `name` (relative, without "..") inside `folder` for reading, or says why not.
FolderFile openFolderFile(const std::string& folder, const std::string& name, uint64_t maxBytes);

struct FolderRead {
  std::optional<std::string> bytes;  // the whole file, when it could be read
  std::string path, problem;         // problem as FolderFile::problem(), or a read error
  bool missing = false;
};

// The whole of such a file, read in a bounded loop: a file that grows past maxBytes while it is
// read is refused too.
FolderRead readFolderFile(const std::string& folder, const std::string& name, uint64_t maxBytes);

}  // namespace zl
