#include "runtime/text/text_engine.h"

#include <cstdio>

#include "runtime/text/layout_text.h"
#include "runtime/text/text_engine_impl.h"

namespace zl {
namespace {

// Everything a layout depends on; colour and input state only matter when drawing.
std::string cacheKey(const TextDef& def, const std::string& text) {
  char style[160];
  int n = std::snprintf(style, sizeof style, "%s|%.17g|%.17g|%.17g|%d|%d|%d|", def.font.c_str(),
                        def.size, def.width, def.lineHeight, def.wrap ? 1 : 0,
                        static_cast<int>(def.align), static_cast<int>(def.direction));
  std::string key(style, n > 0 ? static_cast<size_t>(n) : 0);
  key += text;
  return key;
}

// What a kept layout holds on the heap, its vectors trimmed to their sizes.
size_t trimmedBytes(const std::string& key, TextLayout& layout) {
  size_t bytes = sizeof(TextLayout) + key.capacity() + 64;  // list and index nodes
  layout.lines.shrink_to_fit();
  bytes += layout.lines.capacity() * sizeof(LayoutLine);
  for (LayoutLine& line : layout.lines) {
    line.glyphs.shrink_to_fit();
    bytes += line.glyphs.capacity() * sizeof(PlacedGlyph);
  }
  return bytes;
}

}  // namespace

const TextLayout& TextEngine::Impl::layout(const TextDef& def, const std::string& text) {
  std::string key = cacheKey(def, text);
  auto it = index_.find(key);
  if (it != index_.end()) {
    lru_.splice(lru_.end(), lru_, it->second);
    return it->second->layout;
  }
  ++shaped;
  Entry& e = lru_.emplace_back(Entry{std::move(key), layoutText(fonts, def, text), 0});
  e.bytes = trimmedBytes(e.key, e.layout);
  bytes_ += e.bytes;
  index_.emplace(e.key, std::prev(lru_.end()));
  // The newest stays, however large: its caller is about to read it.
  while ((lru_.size() > kMaxLayouts || bytes_ > kMaxLayoutBytes) && lru_.size() > 1) {
    bytes_ -= lru_.front().bytes;
    index_.erase(lru_.front().key);
    lru_.pop_front();
  }
  return e.layout;
}

TextEngine::TextEngine(const std::string& fontDir) : impl_(std::make_unique<Impl>(fontDir)) {}
TextEngine::~TextEngine() = default;

Rect TextEngine::measure(const TextDef& def, const std::string& text) {
  return impl_->layout(def, text).box;
}

std::vector<std::string> TextEngine::refusedFonts() { return impl_->fonts.openEvery(); }

unsigned long TextEngine::layoutsBuilt() const { return impl_->shaped; }

const TextLayout& TextEngine::layout(const TextDef& def, const std::string& text) {
  return impl_->layout(def, text);
}

}  // namespace zl
