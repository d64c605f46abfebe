/*
 * Holds finished text masks in one hash map whose counted size stays within kMaxBytes. Both find
 * and keep stamp an entry from the same rising clock, and keep evicts the entry with the lowest
 * stamp. bytes_ has to equal the sum of bytesOf over the entries, so whatever adds or erases one
 * adjusts it too.
 */
#include "runtime/render/text_masks.h"

#include <cstring>
#include <functional>

namespace zl {

namespace {
uint64_t bitsOf(double v) {
  uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}
}  // namespace

bool TextMasks::Key::operator==(const Key& o) const {
  // To the bit: a place a rounding away is another place.
  return def == o.def && frameW == o.frameW && frameH == o.frameH &&
         bitsOf(at.sx) == bitsOf(o.at.sx) && bitsOf(at.sy) == bitsOf(o.at.sy) &&
         bitsOf(at.tx) == bitsOf(o.at.tx) && bitsOf(at.ty) == bitsOf(o.at.ty) && text == o.text;
}

size_t TextMasks::KeyHash::operator()(const Key& k) const {
  uint64_t h = reinterpret_cast<uintptr_t>(k.def);
  for (uint64_t v : {bitsOf(k.at.sx), bitsOf(k.at.sy), bitsOf(k.at.tx), bitsOf(k.at.ty),
                     static_cast<uint64_t>(k.frameW) << 32 | static_cast<uint32_t>(k.frameH),
                     static_cast<uint64_t>(std::hash<std::string>()(k.text))})
    h = (h ^ v) * 0x9E3779B97F4A7C15ull;
  // Multiplication pushes the mixing into the high bits; the shift folds them back into the low
  // ones.
  return static_cast<size_t>(h ^ (h >> 29));
}

const TextMasks::Mask* TextMasks::find(const Key& key) {
  auto it = map_.find(key);
  if (it == map_.end()) return nullptr;
  it->second.used = ++clock_;
  return &it->second.mask;
}

void TextMasks::keep(Key key, Mask mask) {
  const size_t bytes = bytesOf(key, mask);
  if (bytes > kMaxBytes) return;
  // An older mask under this key goes first: its bytes must not count against the new one, and
  // emplace would leave an existing entry as it is.
  if (auto it = map_.find(key); it != map_.end()) {
    bytes_ -= bytesOf(it->first, it->second.mask);
    map_.erase(it);
  }
  while (bytes_ + bytes > kMaxBytes && !map_.empty()) {
    auto oldest = map_.begin();
    for (auto it = map_.begin(); it != map_.end(); ++it)
      if (it->second.used < oldest->second.used) oldest = it;
    bytes_ -= bytesOf(oldest->first, oldest->second.mask);
    map_.erase(oldest);
  }
  bytes_ += bytes;
  map_.emplace(std::move(key), Entry{std::move(mask), ++clock_});
}

void TextMasks::clear() {
  map_.clear();
  bytes_ = 0;
}

}  // namespace zl
