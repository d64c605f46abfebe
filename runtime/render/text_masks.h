#pragma once
// A text's coverage mask, gathered from its glyphs ahead of the frame that draws it: a page made
// ready while the window idles keeps each of its texts' masks, so the turn to it blends each text
// from one mask instead of looking up and adding every glyph. Keyed exactly by what the mask is
// made from (the style, the text, the field's place on the frame to the bit, the frame's size),
// so a mask found is the one the draw would gather.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/display/frame_contents.h"
#include "runtime/render/damage.h"

namespace zl {

struct TextDef;

class TextMasks {
 public:
  // A page's texts are a few hundred KiB of mask at the window's sizes; the pages prepared ahead
  // (the neighbours, a menu's targets) fill it, the least recently used going first.
  static constexpr size_t kMaxBytes = 2u << 20;

  struct Key {
    const TextDef* def = nullptr;  // the document's, which outlives the compositor
    std::string text;
    StagePlace at;  // the field's place on the frame, in device pixels
    int frameW = 0, frameH = 0;
    bool operator==(const Key& o) const;
  };
  struct Mask {
    PixelRect box;                  // in the frame; empty when no glyph lands on it
    std::vector<uint8_t> coverage;  // box.width * box.height
  };

  // nullptr when not kept; a mask found counts as used.
  const Mask* find(const Key& key);
  // Keeps `mask` under `key`, first letting the least recently used go until it fits; one larger
  // than the whole bound is not kept.
  void keep(Key key, Mask mask);
  void clear();
  size_t bytes() const { return bytes_; }
  size_t count() const { return map_.size(); }

 private:
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  struct Entry {
    Mask mask;
    uint64_t used = 0;
  };
  static size_t bytesOf(const Key& k, const Mask& m) {
    return m.coverage.size() + k.text.size() + sizeof(Entry) + sizeof(Key);
  }

  std::unordered_map<Key, Entry, KeyHash> map_;
  size_t bytes_ = 0;
  uint64_t clock_ = 0;
};

}  // namespace zl
