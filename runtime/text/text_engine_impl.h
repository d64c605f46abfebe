#pragma once
// The engine's insides, shared with the compositor, which rasterises through the same faces.

#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "runtime/text/font_set.h"
#include "runtime/text/glyph_cache.h"
#include "runtime/text/text_engine.h"
#include "runtime/text/text_layout.h"

namespace zl {

struct TextEngine::Impl {
  explicit Impl(const std::string& fontDir) : fonts(fontDir), glyphs(fonts) {}

  // Least recently used first; a page's fields and an input's recent states stay warm. A page
  // of the book and the controls around it lay out in 34 KiB on average and 130 at most: the
  // byte bound holds the page on show and its neighbours many times over, and the count bound
  // the small states of an input.
  static constexpr size_t kMaxLayouts = 2048;
  static constexpr size_t kMaxLayoutBytes = 1u << 20;

  // The reference holds until the next call at least: the newest layout is never let go.
  const TextLayout& layout(const TextDef& def, const std::string& text);
  size_t layoutBytes() const { return bytes_; }  // of the layouts kept, as counted for the bound

  FontSet fonts;
  GlyphCache glyphs;
  unsigned long shaped = 0;  // layouts built, cache misses

 private:
  struct Entry {
    std::string key;
    TextLayout layout;
    size_t bytes = 0;
  };
  std::list<Entry> lru_;
  // Keys view the entries' own keys, which list nodes never move.
  std::unordered_map<std::string_view, std::list<Entry>::iterator> index_;
  size_t bytes_ = 0;
};

}  // namespace zl
