/*
 * Keeps two lists, clips that carry a stream and channels of started library sounds, and turns
 * them into snapshots of what should be heard at the runtime's current time. A channel ends by
 * being stopped or by the clock passing its end. A stream's position is worked out from its clip's
 * frame on each call.
 */
#include "runtime/sound/sound_model.h"

#include <algorithm>
#include <limits>

#include "runtime/runtime.h"

namespace zl {

void SoundModel::registerStream(Clip* c) { streams_.emplace_back(c); }

void SoundModel::unregisterStream(Clip* c) {
  // References already empty are swept out along with the clip.
  std::erase_if(streams_, [c](const Ref<Clip>& r) { return !r || r.get() == c; });
}

std::shared_ptr<SoundChannel> SoundModel::silentChannel() {
  auto ch = std::make_shared<SoundChannel>("", "", 0, 0);
  ch->stop();
  return ch;
}

std::shared_ptr<SoundChannel> SoundModel::play(const std::string& linkage) {
  auto it = rt_.document().sounds.find(linkage);
  if (it == rt_.document().sounds.end()) {
    rt_.log("no library sound named " + linkage);
    return silentChannel();
  }
  double now = rt_.now();
  // Ended channels stay listed until the next successful play() or stopAll(); meanwhile channels()
  // reports them with playing false.
  std::erase_if(channels_, [now](const auto& c) { return !c->playing(now); });
  auto ch =
      std::make_shared<SoundChannel>(linkage, it->second.file, now, it->second.seconds * 1000.0);
  channels_.push_back(ch);
  return ch;
}

void SoundModel::stopAll() {
  for (const Ref<Clip>& r : streams_)
    if (Clip* c = r.get()) c->disarmStream();
  // Callers of play() may still hold a channel, so dropping it from the list would not mark it
  // stopped.
  for (const auto& c : channels_) c->stop();
  channels_.clear();
}

std::vector<StreamState> SoundModel::streams() const {
  std::vector<StreamState> out;
  double rate = rt_.document().frameRate;
  for (const Ref<Clip>& r : streams_) {
    Clip* c = r.get();
    if (!c || !c->onStage()) continue;
    bool audible = c->isPlaying() && c->streamArmed();
    // Frames count from 1: at 12 frames a second, frame 25 starts at 24 / 12 = 2 s.
    double pos = (c->currentFrame() - 1) / rate;
    // Within a frame the audio runs on; the frame start is where it must be.
    if (audible) pos += std::clamp((rt_.now() - c->frameEnteredAt()) / 1000.0, 0.0, 1.0 / rate);
    out.push_back({r, c->symbol().stream()->file, pos, audible});
  }
  return out;
}

std::vector<ChannelState> SoundModel::channels() const {
  std::vector<ChannelState> out;
  double now = rt_.now();
  for (const auto& c : channels_) out.push_back({c, c->positionSeconds(now), c->playing(now)});
  return out;
}

bool SoundModel::anyAudible() const {
  for (const auto& s : streams())
    if (s.audible) return true;
  double now = rt_.now();
  return std::any_of(channels_.begin(), channels_.end(),
                     [now](const auto& c) { return c->playing(now); });
}

double SoundModel::nextEnd(double nowMs) const {
  double end = std::numeric_limits<double>::infinity();
  for (const auto& c : channels_)
    if (c->playing(nowMs)) end = std::min(end, c->endMs());
  return end;
}

}  // namespace zl
