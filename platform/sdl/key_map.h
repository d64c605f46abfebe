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

inline std::optional<MappedKey> mapKey(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return MappedKey{Key::Back, 0};
    case SDLK_MENU:
    case SDLK_APPLICATION:
      return MappedKey{Key::Menu, 0};
    case SDLK_F3:
    case SDLK_AC_SEARCH:
      return MappedKey{Key::Search, 0};
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return MappedKey{Key::Enter, 13};
    case SDLK_BACKSPACE:
      return MappedKey{Key::Backspace, 8};
    case SDLK_UP:
      return MappedKey{Key::Up, 0};
    case SDLK_DOWN:
      return MappedKey{Key::Down, 0};
    case SDLK_LEFT:
      return MappedKey{Key::Left, 0};
    case SDLK_RIGHT:
      return MappedKey{Key::Right, 0};
    case SDLK_PAGEUP:
      return MappedKey{Key::PageUp, 0};
    case SDLK_PAGEDOWN:
      return MappedKey{Key::PageDown, 0};
    default:
      return std::nullopt;  // characters arrive as text input
  }
}

// Whether a held key acts again at every repeat: deleting and scrolling do; Back, turning a page
// and the rest act once a press.
inline bool repeats(Key key) { return key == Key::Backspace || key == Key::Up || key == Key::Down; }

}  // namespace zl::sdl
