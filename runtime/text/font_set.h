#pragma once
// The bundled faces, opened on first use and proven by shaping a sample of each script they
// serve. Each is read twice, from one mapping of its file: by HarfBuzz's own OpenType functions
// for shaping (unhinted, in font units, so a layout does not depend on the size it is drawn at)
// and by FreeType for rasterising.

#include <ft2build.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include FT_FREETYPE_H
#include <hb.h>

#include "runtime/text/font_names.h"

namespace zl {

// The faces in `dir` that are missing, not fonts, or cannot shape a sample of each script they
// serve, each as its path and why: the book cannot be read without them.
std::vector<std::string> unreadableFonts(const std::string& dir);

struct Face {
  FT_Face ft = nullptr;
  hb_font_t* hb = nullptr;
  hb_face_t* hbFace = nullptr;
  double upem = 1000;
  double ascender = 0, descender = 0, lineGap = 0;  // font units, descender positive downwards
  void* map = nullptr;                              // the file's bytes, read by both
  size_t mapSize = 0;
};

class FontSet {
 public:
  explicit FontSet(std::string dir);
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  // nullptr when the file is missing or unreadable (warned the first time, naming it).
  const Face* face(FontId id);
  // Opens every face not opened yet, proven as face() proves it but without its warning; the
  // ones refused, in FontId order, each as its path and why.
  std::vector<std::string> openEvery();
  bool covers(FontId id, char32_t c);
  FT_Library library() const { return lib_; }

 private:
  void open(FontId id, bool warnIfRefused);

  std::string dir_;
  FT_Library lib_ = nullptr;
  Face faces_[kFontCount];
  bool tried_[kFontCount] = {};
  bool ok_[kFontCount] = {};
  std::string refusal_[kFontCount];  // "path: it why" of a face refused
};

}  // namespace zl
