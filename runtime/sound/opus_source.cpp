#include "runtime/sound/opus_source.h"

#include <opus/opusfile.h>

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

bool OpusSource::open(const std::string& path) {
  close();
  int err = 0;
  file_ = op_open_file(path.c_str(), &err);
  if (!file_) {
    // op_open_file reports a missing file as OP_EFAULT; say what the user can act on.
    error_ = err == OP_EFAULT ? "is missing or cannot be read" : describe(err);
    return false;
  }
  ogg_int64_t total = op_pcm_total(file_, -1);
  total_ = total < 0 ? -1 : static_cast<int64_t>(total);
  error_.clear();
  return true;
}

void OpusSource::close() {
  if (file_) op_free(file_);
  file_ = nullptr;
  total_ = -1;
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
    int n =
        op_read_float_stereo(file_, out + 2 * static_cast<ptrdiff_t>(done), 2 * (frames - done));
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
