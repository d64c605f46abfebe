#pragma once
// The bundled faces by name, from the one list of them (assets/fonts.csv, generated into
// font_rows.inc): what a text's `font` may say, and each face's file in the bundle.

#include <cstdint>
#include <optional>
#include <string_view>

namespace zl {

enum class FontId : uint8_t {
#define ZL_FONT(id, name, file, system) id,
#include "runtime/text/font_rows.inc"
#undef ZL_FONT
};

inline constexpr int kFontCount = 0
#define ZL_FONT(id, name, file, system) +1  // NOLINT(bugprone-macro-parentheses): a sum of rows
#include "runtime/text/font_rows.inc"
#undef ZL_FONT
    ;

// The face a text's font name means; nothing for a name that is not one of the list.
std::optional<FontId> fontByName(std::string_view name);
// As fontByName, but anything unknown is Nastaliq, the book's own face.
FontId fontIdFor(std::string_view name);
// The face's file in the bundle's fonts folder.
const char* fontFileName(FontId id);

}  // namespace zl
