/*
 * Builds a constant table of the bundled faces and searches it by exact name.
 */
#include "runtime/text/font_names.h"

namespace zl {

namespace {
struct FontRow {
  FontId id;
  std::string_view name;
  const char* file;
};
constexpr FontRow kFonts[] = {
#define ZL_FONT(id, name, file, system) {FontId::id, name, file},
#include "runtime/text/font_rows.inc"
#undef ZL_FONT
};
}  // namespace

std::optional<FontId> fontByName(std::string_view name) {
  for (const FontRow& f : kFonts)
    if (f.name == name) return f.id;
  return std::nullopt;
}

FontId fontIdFor(std::string_view name) { return fontByName(name).value_or(FontId::Nastaliq); }

// The id serves as the row index because the enum and the table expand the same list in the same
// order.
const char* fontFileName(FontId id) { return kFonts[static_cast<int>(id)].file; }

}  // namespace zl
