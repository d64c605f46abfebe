#pragma once
// One Ogg Opus file decoded to 48 kHz float frames, mono where every link of the file is mono and
// stereo otherwise (downmixed where a link has more), with sample-exact seeking. Used only
// by the mixer's decode thread: opening and decoding read the disk and must never run on the
// main thread or in the audio callback.

#include <cstdint>
#include <string>

struct OggOpusFile;

namespace zl {

class OpusSource {
 public:
  static constexpr int kRate = 48000;  // Opus always decodes at 48 kHz

  OpusSource() = default;
  ~OpusSource();
  OpusSource(const OpusSource&) = delete;
  OpusSource& operator=(const OpusSource&) = delete;

  // False with a reason in error() for a missing, unreadable or non-Opus file. The file is
  // opened as every bundle file is: it must stay inside `folder` (path is folder/name; empty:
  // the file's own folder) once links are resolved, be a regular file and within a size bound.
  bool open(const std::string& path, const std::string& folder = {});
  void close();
  bool isOpen() const { return file_ != nullptr; }
  const std::string& error() const { return error_; }

  int64_t totalFrames() const { return total_; }  // -1 when the length is unknown
  int channels() const { return channels_; }      // of every frame read(): 1 or 2
  // Moves to `frame` (clamped at 0); false when the stream cannot seek there.
  bool seek(int64_t frame);
  // Decodes up to `frames` frames of channels() interleaved samples; 0 at the end, -1 on a
  // decoding error.
  int read(float* out, int frames);

 private:
  OggOpusFile* file_ = nullptr;
  int64_t total_ = -1;
  int channels_ = 2;
  std::string error_;
};

}  // namespace zl
