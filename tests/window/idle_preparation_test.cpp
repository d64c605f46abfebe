// The window prepares the neighbouring pages one item at a time and never while an event waits in
// SDL's queue: a tap that arrives during preparation is handled before the next item.

#include "platform/sdl/idle_preparation.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "runtime/text/text_engine.h"
#include "tests/app/app_fixture.h"

namespace zl::test {
namespace {

// SDL's event queue on its offscreen video driver; no window is needed to queue events.
struct EventQueue {
  EventQueue() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ok = SDL_Init(SDL_INIT_VIDEO) == 0;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  ~EventQueue() { SDL_Quit(); }
  void pushPress() {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 100;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
  bool ok = false;
};

TEST(IdlePreparation, AnItemWaitsWhileAnEventIsQueuedAndGoesOnOnceItIsHandled) {
  EventQueue q;
  ASSERT_TRUE(q.ok) << SDL_GetError();
  App app = App::bundle();
  TextEngine text(std::string(ZL_BUNDLE) + "/fonts");
  app.rt->setTextEngine(&text);
  Compositor compositor(ZL_BUNDLE, text);
  app.openBook();
  app.turnTo(30);
  Image frame;
  compositor.draw(app.rt->stage(), frame, 750, 1334, 1.0, true);
  FramePreparation& prep = app.rt->preparation();
  constexpr double kStill = 1e300;  // nothing due

  ASSERT_TRUE(sdl::prepareIfIdle(*app.rt, compositor, true, kStill));
  EXPECT_EQ(prep.itemsPrepared(), 1);
  // A press arrives: nothing more is prepared until the loop has taken it from the queue.
  q.pushPress();
  EXPECT_TRUE(sdl::eventWaiting());
  for (int pass = 0; pass < 3; ++pass)
    EXPECT_FALSE(sdl::prepareIfIdle(*app.rt, compositor, true, kStill));
  EXPECT_EQ(prep.itemsPrepared(), 1);
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
  }
  EXPECT_TRUE(sdl::prepareIfIdle(*app.rt, compositor, true, kStill));
  EXPECT_EQ(prep.itemsPrepared(), 2);
  // Nor while the new frame is still to be presented, or a tick is about to fall.
  EXPECT_FALSE(sdl::prepareIfIdle(*app.rt, compositor, false, kStill));
  EXPECT_FALSE(sdl::prepareIfIdle(*app.rt, compositor, true, 2));
  EXPECT_EQ(prep.itemsPrepared(), 2);
  // To the end, one item a call, then nothing is left and the loop may sleep.
  long calls = 0;
  while (sdl::prepareIfIdle(*app.rt, compositor, true, kStill)) ++calls;
  EXPECT_EQ(prep.itemsPrepared(), 2 + calls);
  EXPECT_FALSE(sdl::mayPrepare(*app.rt, true, kStill, false));
}

}  // namespace
}  // namespace zl::test
