#include "runtime/sound/opus_source.h"

#include <opus/opusfile.h>

#include <filesystem>

#include "runtime/services/folder_file.h"

namespace zl {

namespace {

std::string describe(int code) {
  switch (code) {
    case OP_EREAD:
    case OP_EFAULT:
      return "cannot be read";
    case OP_ENOTFORMAT:
      return "is not an Ogg Opus file";
    case OP_EBADHEADER:
    case OP_EVERSION:
    case OP_EIMPL:
      return "has an unsupported or broken header";
    case OP_EBADLINK:
    case OP_EBADPACKET:
    case OP_EBADTIMESTAMP:
      return "is damaged";
    case OP_ENOSEEK:
      return "cannot seek";
    default:
      return "failed with code " + std::to_string(code);
  }
}

}  // namespace

OpusSource::~OpusSource() { close(); }

bool OpusSource::open(const std::string& path, const std::string& folder) {
  close();
  std::string dir = folder, name;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();  // as given: --bundle build/bundle/
  if (dir.empty()) {
    const std::filesystem::path p(path);
    dir = p.has_parent_path() ? p.parent_path().string() : ".";
    name = p.filename().string();
  } else if (path.size() > dir.size() + 1 && path.compare(0, dir.size(), dir) == 0 &&
             path[dir.size()] == '/') {
    name = path.substr(dir.size() + 1);
  } else {
    error_ = "is not a file inside " + dir;
    return false;
  }
  FolderFile guarded = openFolderFile(dir, name, kMaxSoundBytes);
  if (!guarded.ok()) {
    error_ = guarded.problem();
    return false;
  }
  // The decoder reads the guarded descriptor, never the path again: what was checked is what
  // plays. The stream owns the descriptor from here; closing it closes both.
  OpusFileCallbacks cb{};
  void* stream = op_fdopen(&cb, guarded.fd(), "rb");
  if (!stream) {
    error_ = "cannot be read";
    return false;
  }
  const uint64_t size = guarded.size();
  guarded.release();
  int err = 0;
  file_ = op_open_callbacks(stream, &cb, nullptr, 0, &err);
  if (!file_) {
    cb.close(stream);  // not closed by a failed open
    error_ = describe(err);
    return false;
  }
  // A file cut short in its middle still opens, to end early in the middle of a word: bytes
  // past its last whole page say so. Refused like a damaged file, so it is said and not heard.
  const ogg_int64_t whole = op_raw_total(file_, -1);
  if (whole >= 0 && static_cast<uint64_t>(whole) < size) {
    close();
    error_ = "is cut short: its last " + std::to_string(size - static_cast<uint64_t>(whole)) +
             " of " + std::to_string(size) + " bytes are not a whole page";
    return false;
  }
  ogg_int64_t total = op_pcm_total(file_, -1);
  total_ = total < 0 ? -1 : static_cast<int64_t>(total);
  // Mono is decoded as mono: half the samples to write, keep and mix as the upmixed copy.
  channels_ = 1;
  for (int li = 0, links = op_link_count(file_); li < links; ++li)
    if (op_channel_count(file_, li) != 1) channels_ = 2;
  error_.clear();
  return true;
}

void OpusSource::close() {
  if (file_) op_free(file_);
  file_ = nullptr;
  total_ = -1;
  channels_ = 2;
}

bool OpusSource::seek(int64_t frame) {
  if (!file_) return false;
  if (frame < 0) frame = 0;
  if (total_ >= 0 && frame > total_) frame = total_;
  int rc = op_pcm_seek(file_, frame);
  if (rc != 0) {
    error_ = describe(rc);
    return false;
  }
  return true;
}

int OpusSource::read(float* out, int frames) {
  if (!file_) return -1;
  int done = 0;
  int holes = 0;
  while (done < frames) {
    float* to = out + static_cast<ptrdiff_t>(channels_) * done;
    const int room = channels_ * (frames - done);
    int n = channels_ == 1 ? op_read_float(file_, to, room, nullptr)
                           : op_read_float_stereo(file_, to, room);
    // A gap in the data: libopusfile reports it once and goes on after it. Many in a row mean
    // the file is garbage past this point.
    if (n == OP_HOLE && ++holes < 32) continue;
    if (n < 0) {
      error_ = describe(n);
      return done > 0 ? done : -1;
    }
    if (n == 0) break;
    done += n;
  }
  return done;
}

}  // namespace zl
