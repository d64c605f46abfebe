#pragma once
// Text shaping, right-to-left ordering, line breaking and the glyph cache. Measurement and
// drawing use the same layout, so what is measured is what is drawn.

#include <memory>
#include <string>
#include <vector>

#include "runtime/display/display_object.h"
#include "runtime/document/document.h"

namespace zl {

struct Image;
struct TextLayout;  // shaped, broken and ordered lines (runtime/text/text_layout.h)

class TextEngine {
 public:
  explicit TextEngine(const std::string& fontDir);  // the bundle's fonts/ folder
  ~TextEngine();
  TextEngine(const TextEngine&) = delete;
  TextEngine& operator=(const TextEngine&) = delete;

  // Size of the laid-out text in the field's local units: width is def.width when wrapping.
  // Without wrapping the lines are still aligned within def.width (when set), so x is where the
  // widest line starts. An empty text is one line tall.
  Rect measure(const TextDef& def, const std::string& text);
  // Cached by style and text, within a count and a byte bound; the reference holds until the
  // next layout is asked for at least.
  const TextLayout& layout(const TextDef& def, const std::string& text);
  // Opens and proves every face now, as drawing would on first use (where the work is then found
  // done): the faces refused, each as its path and why. The book cannot be read without them.
  std::vector<std::string> refusedFonts();
  // Layouts shaped so far; a cached layout does not count again.
  unsigned long layoutsBuilt() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  friend class Compositor;
};

}  // namespace zl
