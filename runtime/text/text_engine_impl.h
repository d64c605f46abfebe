#pragma once
// The engine's insides, shared with the compositor, which rasterises through the same faces.

#include <list>
#include <string>
#include <unordered_map>

#include "runtime/text/font_set.h"
#include "runtime/text/glyph_cache.h"
#include "runtime/text/text_engine.h"
#include "runtime/text/text_layout.h"

namespace zl {

struct TextEngine::Impl {
  explicit Impl(const std::string& fontDir) : fonts(fontDir), glyphs(fonts) {}

  const TextLayout& layout(const TextDef& def, const std::string& text);

  FontSet fonts;
  GlyphCache glyphs;
  unsigned long shaped = 0;  // layouts built, cache misses

 private:
  // Least recently used first; a page's fields and an input's recent states stay warm.
  static constexpr size_t kMaxLayouts = 2048;
  struct Entry {
    std::string key;
    TextLayout layout;
  };
  std::list<Entry> lru_;
  std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

}  // namespace zl
