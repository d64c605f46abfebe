#pragma once
// Hardware and desktop keys as the runtime's keys: Escape and the phone's Back are Back, the
// menu key is Menu, F3 and the phone's search key are Search.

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
    default:
      return std::nullopt;  // characters arrive as text input
  }
}

}  // namespace zl::sdl
