#include "runtime/sound/voice_list.h"

#include "runtime/display/clip.h"

namespace zl {

std::vector<VoiceRequest> voicesToMix(const SoundModel& model, const SoundFileResolver& resolve,
                                      const std::string& folder) {
  std::vector<VoiceRequest> voices;
  auto add = [&](const void* key, const std::string& file, double position, bool audible) {
    if (file.empty()) return;
    if (std::optional<std::string> path = resolve(file))
      voices.push_back({key, std::move(*path), position, audible, folder});
  };
  // Keyed by the clip and the channel themselves: a voice follows its owner, and the same file
  // on two owners sounds twice.
  for (const StreamState& s : model.streams())
    if (const Clip* c = s.clip.get()) add(c, s.file, s.positionSeconds, s.audible);
  for (const ChannelState& ch : model.channels())
    if (ch.channel) add(ch.channel.get(), ch.channel->file(), ch.positionSeconds, ch.playing);
  return voices;
}

}  // namespace zl
