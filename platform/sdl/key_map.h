#pragma once
// Hardware and desktop keys as the runtime's keys: Escape and the phone's Back are Back, the
// menu key is Menu, F3 and the phone's search key are Search; the arrows and Page Up/Down are
// the reading keys.

#include <SDL.h>

#include <optional>

#include "runtime/events/event.h"

namespace zl::sdl {

struct MappedKey {
  Key key;
  char32_t ch;
};

struct KeyRow {
  SDL_Keycode sym;
  MappedKey mapped;
};

// A row a key, aligned.
// clang-format off
inline constexpr KeyRow kKeyRows[] = {
    {SDLK_ESCAPE,      {Key::Back, 0}},
    {SDLK_AC_BACK,     {Key::Back, 0}},
    {SDLK_MENU,        {Key::Menu, 0}},
    {SDLK_APPLICATION, {Key::Menu, 0}},
    {SDLK_F3,          {Key::Search, 0}},
    {SDLK_AC_SEARCH,   {Key::Search, 0}},
    {SDLK_RETURN,      {Key::Enter, 13}},
    {SDLK_KP_ENTER,    {Key::Enter, 13}},
    {SDLK_BACKSPACE,   {Key::Backspace, 8}},
    {SDLK_UP,          {Key::Up, 0}},
    {SDLK_DOWN,        {Key::Down, 0}},
    {SDLK_LEFT,        {Key::Left, 0}},
    {SDLK_RIGHT,       {Key::Right, 0}},
    {SDLK_PAGEUP,      {Key::PageUp, 0}},
    {SDLK_PAGEDOWN,    {Key::PageDown, 0}},
};
// clang-format on

// A second row for a key would never be reached.
constexpr bool keyRowsDistinct() {
  for (const KeyRow& a : kKeyRows)
    for (const KeyRow& b : kKeyRows)
      if (&a != &b && a.sym == b.sym) return false;
  return true;
}
static_assert(keyRowsDistinct(), "a key has two rows");

inline std::optional<MappedKey> mapKey(SDL_Keycode sym) {
  for (const KeyRow& row : kKeyRows)
    if (row.sym == sym) return row.mapped;
  return std::nullopt;  // characters arrive as text input
}

// Whether a held key acts again at every repeat: deleting and scrolling do; Back, turning a page
// and the rest act once a press.
inline bool repeats(Key key) { return key == Key::Backspace || key == Key::Up || key == Key::Down; }

}  // namespace zl::sdl
