#include "runtime/text/font_set.h"

#include "runtime/services/bundle_file.h"
#include "runtime/services/warning.h"

namespace zl {
std::vector<std::string> unreadableFonts(const std::string& dir) {
  std::vector<std::string> out;
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) return {"(the font library could not start)"};
  for (int i = 0; i < kFontCount; ++i) {
    std::string path = bundleFile(dir, fontFileName(static_cast<FontId>(i))).value_or("");
    FT_Face face = nullptr;
    if (FT_New_Face(lib, path.c_str(), 0, &face) != 0)
      out.push_back(path);
    else
      FT_Done_Face(face);
  }
  FT_Done_FreeType(lib);
  return out;
}

FontSet::FontSet(std::string dir) : dir_(std::move(dir)) {
  if (FT_Init_FreeType(&lib_) != 0) lib_ = nullptr;
}

FontSet::~FontSet() {
  for (auto& f : faces_) {
    // FreeType's face reads the bytes HarfBuzz's face holds: it goes first.
    if (f.ft) FT_Done_Face(f.ft);
    if (f.hb) hb_font_destroy(f.hb);
    if (f.hbFace) hb_face_destroy(f.hbFace);
  }
  if (lib_) FT_Done_FreeType(lib_);
}

const Face* FontSet::face(FontId id) {
  auto i = static_cast<int>(id);
  if (tried_[i]) return ok_[i] ? &faces_[i] : nullptr;
  tried_[i] = true;
  if (!lib_) return nullptr;
  std::string path = bundleFile(dir_, fontFileName(id)).value_or(std::string());
  Face& f = faces_[i];
  // One mapping of the file serves both readers: FreeType reads HarfBuzz's blob.
  hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
  unsigned length = 0;
  const char* data = blob ? hb_blob_get_data(blob, &length) : nullptr;
  if (!data || FT_New_Memory_Face(lib_, reinterpret_cast<const FT_Byte*>(data),
                                  static_cast<FT_Long>(length), 0, &f.ft) != 0) {
    f.ft = nullptr;
    hb_blob_destroy(blob);
    warn("cannot read the font " + path + ": missing or not a font; its texts are not drawn");
    return nullptr;
  }
  // The face holds the blob, and with it the bytes FreeType reads, until it is destroyed.
  f.hbFace = hb_face_create(blob, 0);
  hb_blob_destroy(blob);
  f.hb = hb_font_create(f.hbFace);
  f.upem = f.ft->units_per_EM ? f.ft->units_per_EM : 1000;
  hb_font_set_scale(f.hb, static_cast<int>(f.upem), static_cast<int>(f.upem));
  // hhea carries the line spacing these fonts were designed with (Nastaliq's is 2.5 em).
  f.ascender = f.ft->ascender;
  f.descender = -f.ft->descender;
  f.lineGap = f.ft->height - (f.ft->ascender - f.ft->descender);
  if (f.lineGap < 0) f.lineGap = 0;
  ok_[i] = true;
  return &f;
}

bool FontSet::covers(FontId id, char32_t c) {
  const Face* f = face(id);
  return f && FT_Get_Char_Index(f->ft, c) != 0;
}

}  // namespace zl
