/*
 * Converts between float samples and 16-bit mono WAV files. The writer builds the whole file in
 * memory behind a fixed 44-byte header, and the reader accepts only that layout, so a change to
 * the header must be made in both.
 */
#include "studio/wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>

#include "studio/loudness.h"

namespace zl::studio {
namespace {

// WAV stores the low byte first; shifting gives that order on any host.
void put16(std::string& out, uint16_t v) {
  out.push_back(char(v & 0xff));
  out.push_back(char(v >> 8));
}

void put32(std::string& out, uint32_t v) {
  put16(out, uint16_t(v & 0xffff));
  put16(out, uint16_t(v >> 16));
}

// Reads from the last byte down, so 80 BB gives 0xBB80, or 48000. The caller must ensure the bytes
// exist.
uint32_t get(const std::string& in, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | uint8_t(in[at + size_t(i)]);
  return v;
}

}  // namespace

bool write_wav(const std::filesystem::path& path, const std::vector<float>& samples,
               std::string& error) {
  const auto data_bytes = static_cast<uint32_t>(samples.size() * 2);
  std::string out;
  out.reserve(44 + data_bytes);
  out += "RIFF";
  // The RIFF size leaves out its own first eight bytes, hence 36 and not 44.
  put32(out, 36 + data_bytes);
  out += "WAVEfmt ";
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 1);  // one channel
  put32(out, kRate);
  put32(out, kRate * 2);
  put16(out, 2);
  put16(out, 16);
  out += "data";
  put32(out, data_bytes);
  for (float s : samples) {
    // Clamping comes first, since a value beyond full scale would wrap to the opposite sign in 16
    // bits.
    const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
    put16(out, uint16_t(int16_t(v)));
  }
  std::error_code ec;
  // A failure here is not checked because opening the file below then fails too.
  std::filesystem::create_directories(path.parent_path(), ec);
  const auto partial = std::filesystem::path(path.string() + ".partial");
  {
    std::ofstream file(partial, std::ios::binary | std::ios::trunc);
    file.write(out.data(), std::streamsize(out.size()));
    if (!file.flush()) {
      error = "cannot write " + partial.string();
      return false;
    }
  }
  // The stream's scope has ended, so the file is closed before it is renamed.
  std::filesystem::rename(partial, path, ec);
  if (ec) {
    error = "cannot rename " + partial.string() + " to " + path.string() + ": " + ec.message();
    std::filesystem::remove(partial, ec);
    return false;
  }
  return true;
}

std::optional<std::vector<float>> read_wav(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::string in((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (in.size() < 44 || in.compare(0, 4, "RIFF") != 0 || in.compare(8, 8, "WAVEfmt ") != 0 ||
      get(in, 20, 2) != 1 || get(in, 22, 2) != 1 || get(in, 24, 4) != uint32_t(kRate) ||
      get(in, 34, 2) != 16 || in.compare(36, 4, "data") != 0)
    return std::nullopt;
  // A header claiming more data than the file holds is cut to what is there.
  const size_t bytes = std::min<size_t>(get(in, 40, 4), in.size() - 44);
  std::vector<float> samples(bytes / 2);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = float(int16_t(uint16_t(get(in, 44 + 2 * i, 2)))) / 32768.0f;
  return samples;
}

}  // namespace zl::studio
