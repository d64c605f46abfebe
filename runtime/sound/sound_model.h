#pragma once
// The platform-free sound model: streams bound to clip timelines and library sounds on channels.
// A mixer asks it what should be heard; it never touches the display tree from another thread.

#include <memory>
#include <string>
#include <vector>

#include "runtime/core/lifetime.h"
#include "runtime/document/document.h"

namespace zl {

class Clip;
class Runtime;

class SoundChannel {
 public:
  SoundChannel(std::string linkage, std::string file, double startMs, double lengthMs)
      : linkage_(std::move(linkage)), file_(std::move(file)), start_(startMs), length_(lengthMs) {}
  const std::string& linkage() const { return linkage_; }
  const std::string& file() const { return file_; }
  bool playing(double nowMs) const { return !stopped_ && nowMs < endMs(); }
  double endMs() const { return start_ + length_; }
  double positionSeconds(double nowMs) const { return (nowMs - start_) / 1000.0; }
  void stop() { stopped_ = true; }

 private:
  std::string linkage_, file_;
  double start_, length_;
  bool stopped_ = false;
};

struct StreamState {
  Ref<Clip> clip;
  std::string file;
  double positionSeconds;  // where the clip's frame puts the audio now
  bool audible;
};

struct ChannelState {
  std::shared_ptr<SoundChannel> channel;
  double positionSeconds;
  bool playing;
};

class SoundModel {
 public:
  explicit SoundModel(Runtime& rt) : rt_(rt) {}
  void registerStream(Clip* c);
  void unregisterStream(Clip* c);
  // A channel that plays nothing, for fields that must never be empty.
  static std::shared_ptr<SoundChannel> silentChannel();
  // A silent channel when the document has no such linkage (logged).
  std::shared_ptr<SoundChannel> play(const std::string& linkage);
  void stopAll();  // the global stop

  std::vector<StreamState> streams() const;  // every clip with a stream, in creation order
  std::vector<ChannelState> channels() const;
  bool anyAudible() const;
  // When the first library sound still playing at nowMs ends; infinity when none plays.
  double nextEnd(double nowMs) const;

 private:
  Runtime& rt_;
  std::vector<Ref<Clip>> streams_;
  std::vector<std::shared_ptr<SoundChannel>> channels_;
};

}  // namespace zl
