#pragma once
// What every platform hands the mixer: each stream of a clip on the stage and each library
// sound's channel, under the path its file has on this platform. Read from the model on the main
// thread; the mixer gets plain copies.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/sound/mixer.h"
#include "runtime/sound/sound_model.h"

namespace zl {

// The path the mixer opens for a file the document names, or nothing: refused, or not on this
// platform yet (a page fetches it, and the voice joins at its position then).
using SoundFileResolver = std::function<std::optional<std::string>(const std::string& file)>;

// `folder` is the one every path lies in and none may leave once its links are resolved.
std::vector<VoiceRequest> voicesToMix(const SoundModel& model, const SoundFileResolver& resolve,
                                      const std::string& folder = {});

}  // namespace zl
