#include "runtime/text/font_set.h"

#include <sys/mman.h>

#include "runtime/services/folder_file.h"
#include "runtime/services/warning.h"

namespace zl {

namespace {

struct Sample {
  const char* script;
  const char* text;
  hb_script_t hbScript;
  const char* language;
  hb_direction_t direction;
};

// What each face is there to draw. A font that opens but cannot shape these (a truncated or
// zeroed file still has a header) would leave every text in it blank.
std::vector<Sample> samplesFor(FontId id) {
  const Sample urdu{"Urdu", "نماز کا طریقہ", HB_SCRIPT_ARABIC, "ur", HB_DIRECTION_RTL};
  const Sample arabic{"Arabic", "بسم الله الرحمن الرحيم", HB_SCRIPT_ARABIC, "ar", HB_DIRECTION_RTL};
  const Sample latin{"Latin", "Prayer", HB_SCRIPT_LATIN, "en", HB_DIRECTION_LTR};
  const Sample digits{"digits", "0123456789", HB_SCRIPT_COMMON, "en", HB_DIRECTION_LTR};
  switch (id) {
    case FontId::Nastaliq:
      return {urdu};
    case FontId::Naskh:
    case FontId::Amiri:
      return {arabic};
    case FontId::Latin:
      return {latin, digits};
  }
  return {};
}

// Empty when the sample shapes to glyphs the font has, with advances and ink; else what failed.
std::string shapeProblem(const Face& f, const Sample& s) {
  hb_buffer_t* buf = hb_buffer_create();
  hb_buffer_add_utf8(buf, s.text, -1, 0, -1);
  hb_buffer_set_script(buf, s.hbScript);
  hb_buffer_set_language(buf, hb_language_from_string(s.language, -1));
  hb_buffer_set_direction(buf, s.direction);
  hb_shape(f.hb, buf, nullptr, 0);
  unsigned n = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
  std::string problem;
  long advance = 0;
  bool ink = false;
  for (unsigned i = 0; i < n && problem.empty(); ++i) {
    if (info[i].codepoint == 0) problem = "has no glyphs for it";
    advance += pos[i].x_advance;
    if (!ink && FT_Load_Glyph(f.ft, info[i].codepoint, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0)
      ink =
          f.ft->glyph->format == FT_GLYPH_FORMAT_OUTLINE ? f.ft->glyph->outline.n_points > 0 : true;
  }
  hb_buffer_destroy(buf);
  if (!problem.empty()) return problem;
  if (n == 0 || advance == 0) return "shapes it to nothing";
  if (!ink) return "draws none of it";
  return {};
}

// Opens `name` in `dir` into `f`, proven by shaping its samples; empty, or why it cannot serve.
std::string openFace(FT_Library lib, const std::string& dir, FontId id, Face& f,
                     std::string& path) {
  FolderFile file = openFolderFile(dir, fontFileName(id), kMaxFontBytes);
  path = file.path();
  if (!file.ok()) return file.problem();
  if (file.size() == 0) return "is empty";
  // One mapping of the file serves both readers, and outlives both. HarfBuzz may not write to
  // it: a broken font it mends is mended in a copy of its own.
  void* data = ::mmap(nullptr, file.size(), PROT_READ, MAP_PRIVATE, file.fd(), 0);
  if (data == MAP_FAILED) return "cannot be mapped";
  f.map = data;
  f.mapSize = file.size();
  if (FT_New_Memory_Face(lib, static_cast<const FT_Byte*>(data), static_cast<FT_Long>(file.size()),
                         0, &f.ft) != 0) {
    f.ft = nullptr;
    return "is not a font";
  }
  hb_blob_t* blob =
      hb_blob_create(static_cast<const char*>(data), static_cast<unsigned>(file.size()),
                     HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  f.hbFace = hb_face_create(blob, 0);
  hb_blob_destroy(blob);
  f.hb = hb_font_create(f.hbFace);
  f.upem = f.ft->units_per_EM ? f.ft->units_per_EM : 1000;
  hb_font_set_scale(f.hb, static_cast<int>(f.upem), static_cast<int>(f.upem));
  for (const Sample& s : samplesFor(id))
    if (std::string p = shapeProblem(f, s); !p.empty())
      return std::string("is broken: it ") + p + " (" + s.script + ")";
  return {};
}

void closeFace(Face& f) {
  // FreeType's face reads the bytes HarfBuzz's face holds: it goes first.
  if (f.ft) FT_Done_Face(f.ft);
  if (f.hb) hb_font_destroy(f.hb);
  if (f.hbFace) hb_face_destroy(f.hbFace);
  if (f.map) ::munmap(f.map, f.mapSize);
  f = Face{};
}

}  // namespace

std::vector<std::string> unreadableFonts(const std::string& dir) {
  FontSet set(dir);
  return set.openEvery();
}

FontSet::FontSet(std::string dir) : dir_(std::move(dir)) {
  if (FT_Init_FreeType(&lib_) != 0) lib_ = nullptr;
}

FontSet::~FontSet() {
  for (auto& f : faces_) closeFace(f);
  if (lib_) FT_Done_FreeType(lib_);
}

const Face* FontSet::face(FontId id) {
  auto i = static_cast<int>(id);
  if (!tried_[i]) open(id, true);
  return ok_[i] ? &faces_[i] : nullptr;
}

std::vector<std::string> FontSet::openEvery() {
  std::vector<std::string> refused;
  for (int i = 0; i < kFontCount; ++i) {
    if (!tried_[i]) open(static_cast<FontId>(i), false);
    if (!ok_[i]) refused.push_back(refusal_[i]);
  }
  return refused;
}

void FontSet::open(FontId id, bool warnIfRefused) {
  auto i = static_cast<int>(id);
  tried_[i] = true;
  if (!lib_) {
    refusal_[i] = "(the font library could not start)";
    return;
  }
  Face& f = faces_[i];
  std::string path;
  if (std::string why = openFace(lib_, dir_, id, f, path); !why.empty()) {
    closeFace(f);
    refusal_[i] = path + ": it " + why;
    if (warnIfRefused) warn("cannot use the font " + refusal_[i] + "; its texts are not drawn");
    return;
  }
  // hhea carries the line spacing these fonts were designed with (Nastaliq's is 2.5 em).
  f.ascender = f.ft->ascender;
  f.descender = -f.ft->descender;
  f.lineGap = f.ft->height - (f.ft->ascender - f.ft->descender);
  if (f.lineGap < 0) f.lineGap = 0;
  ok_[i] = true;
}

bool FontSet::covers(FontId id, char32_t c) {
  const Face* f = face(id);
  return f && FT_Get_Char_Index(f->ft, c) != 0;
}

}  // namespace zl
