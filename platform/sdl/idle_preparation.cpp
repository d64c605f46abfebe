#include "platform/sdl/idle_preparation.h"

#include <SDL.h>

namespace zl::sdl {

bool eventWaiting() {
  SDL_PumpEvents();
  return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE;
}

bool mayPrepare(Runtime& rt, bool presented, double msUntilDue, bool waiting) {
  return rt.preparation().pending() &&
         FramePreparation::mayPrepare(presented, waiting, rt.animating(), msUntilDue);
}

bool prepareIfIdle(Runtime& rt, Compositor& compositor, bool presented, double msUntilDue) {
  // Cheapest first: most passes have nothing to prepare and need not pump.
  if (!mayPrepare(rt, presented, msUntilDue, false) || eventWaiting()) return false;
  return rt.preparation().step(compositor);
}

}  // namespace zl::sdl
