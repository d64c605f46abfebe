#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zl::studio {

// 16-bit PCM, one channel, kRate: the recording the content build reads. Written beside the
// target and renamed over it, so a failed write leaves any earlier file whole. False with
// `error` set when it cannot be written.
bool write_wav(const std::filesystem::path& path, const std::vector<float>& samples,
               std::string& error);

// A file write_wav wrote (16-bit PCM, one channel, kRate); nothing for any other.
std::optional<std::vector<float>> read_wav(const std::filesystem::path& path);

}  // namespace zl::studio
