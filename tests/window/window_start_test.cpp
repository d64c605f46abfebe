// The window's start on SDL's offscreen "dummy" video driver: the window is made hidden before
// the document is known and shows at the document's own stage size; the application's loading
// starts only once the window system is up, and a refused document never shows a window; the
// first frame, composed on a thread meanwhile, is shown as it is; the screen is kept awake from
// the main thread.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/sdl_app.h"
#include "platform/sdl/window_services.h"
#include "platform/sdl/window_view.h"
#include "runtime/text/text_engine.h"
#include "tests/support/fixture.h"
#include "tests/window/dummy_video.h"

namespace zl::sdl {
namespace {

using test::DummyVideo;
using test::Lines;

SDL_Point sizeOf(const WindowView& v) {
  SDL_Point p{};
  SDL_GetWindowSize(v.window(), &p.x, &p.y);
  return p;
}

bool shown(const WindowView& v) { return (SDL_GetWindowFlags(v.window()) & SDL_WINDOW_SHOWN) != 0; }

TEST(WindowStart, AHiddenWindowShowsAtTheStageItIsGiven) {
  DummyVideo video;
  if (!video.ok) GTEST_SKIP() << "no SDL dummy video driver";
  Lines log;
  struct Case {
    const char* what;
    double w, h;
  };
  // The dummy display is small, so each stage is scaled to fit it, as on a small screen.
  const Case cases[] = {{"the expected stage", 750, 1334},
                        {"a smaller, wider stage", 600, 800},
                        {"a tiny stage, shown at its own size", 120, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WindowView direct, refitted;
    ASSERT_TRUE(direct.create("direct", c.w, c.h, log));
    ASSERT_TRUE(refitted.create("refitted", 750, 1334, log, true));
    EXPECT_TRUE(shown(direct));
    EXPECT_FALSE(shown(refitted)) << "nothing shows before the document is read";
    refitted.show(c.w, c.h);
    EXPECT_TRUE(shown(refitted));
    EXPECT_EQ(sizeOf(refitted).x, sizeOf(direct).x);
    EXPECT_EQ(sizeOf(refitted).y, sizeOf(direct).y);
  }
  EXPECT_TRUE(log.lines.empty());
}

TEST(WindowStart, LoadingBeginsBeforeTheWindowSystemAndARefusalShowsNoWindow) {
  {
    DummyVideo video;
    if (!video.ok) GTEST_SKIP() << "no SDL dummy video driver";
  }
  // Not kept up: the window's own SDL_Init starts the dummy driver, so loading can be seen to
  // begin before it.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  WindowOptions o;
  o.bundleDir = ZL_BUNDLE;
  o.dataDir = test::freshDir("window-start");
  std::vector<std::string> steps;
  RuntimeFactory factory;
  auto anyWindow = [] {
    SDL_Window* w = nullptr;
    for (Uint32 id = 1; !w && id < 16; ++id) w = SDL_GetWindowFromID(id);
    return w;
  };
  factory.load = [&] {
    // Reading is not held behind SDL_Init's wait for the window system.
    steps.push_back(SDL_WasInit(SDL_INIT_VIDEO) ? "load after SDL_Init" : "load before SDL_Init");
  };
  factory.make = [&](Services) -> std::unique_ptr<Runtime> {
    // The window is made while this runs (a real document takes longer to read than the window
    // to open): wait for it, then it must still be hidden.
    SDL_Window* w = nullptr;
    for (int wait = 0; !w && wait < 400; ++wait)
      if (!(w = anyWindow())) SDL_Delay(5);
    if (!w)
      steps.push_back("make without a window");
    else
      steps.push_back(SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN ? "make, window shown"
                                                               : "make, window hidden");
    return nullptr;  // as for a document that is refused
  };
  ::testing::internal::CaptureStderr();
  const int code = runWindow(o, factory);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 1);
  EXPECT_NE(err.find("could not be created"), std::string::npos) << err;
  EXPECT_EQ(steps, (std::vector<std::string>{"load before SDL_Init", "make, window hidden"}));
}

TEST(WindowStart, AFrameComposedElsewhereShowsAsItIsOnlyAtTheScaleTheWindowNeeds) {
  DummyVideo video;
  if (!video.ok) GTEST_SKIP() << "no SDL dummy video driver";
  test::Harness h(test::fixtureDocument());
  h.rt->start();
  TextEngine text(std::string(ZL_BUNDLE) + "/fonts");
  Compositor compositor(ZL_FIXTURES, text);
  Lines log;
  const double scale = WindowView::expectedScale(750, 1334);
  struct Case {
    const char* what;
    double drawnAt;
    bool shownAsItIs;
  };
  const Case cases[] = {{"drawn at the window's scale", scale, true},
                        {"drawn at another scale", scale * 0.5, false}};
  const uint32_t green = 0xff00ff00u;
  for (const Case& c : cases)
    for (PresentChoice choice : {PresentChoice::Surface, PresentChoice::Renderer}) {
      SCOPED_TRACE(c.what);
      SCOPED_TRACE(choice == PresentChoice::Surface ? "on the surface" : "through a renderer");
      WindowView view(choice);
      ASSERT_TRUE(view.create("first", 750, 1334, log));
      const int fw = static_cast<int>(std::lround(750 * c.drawnAt));
      const int fh = static_cast<int>(std::lround(1334 * c.drawnAt));
      view.adoptFrame(Image{fw, fh, std::vector<uint32_t>(static_cast<size_t>(fw) * fh, green)},
                      c.drawnAt);
      view.present(h.rt->stage(), compositor, true, h.rt->takeDamage());
      // The root's background box covers the stage's corner; the adopted frame is green all over.
      int ow = 0, oh = 0;
      SDL_GetWindowSizeInPixels(view.window(), &ow, &oh);
      const Letterbox b = fitStage(750, 1334, ow, oh);
      const std::optional<uint32_t> px =
          test::screenPixel(view.window(), b.x + static_cast<int>(10 * b.scale),
                            b.y + static_cast<int>(10 * b.scale));
      ASSERT_TRUE(px) << SDL_GetError();
      EXPECT_EQ(*px == green, c.shownAsItIs) << std::hex << *px;
      if (!c.shownAsItIs) {
        EXPECT_EQ(*px, 0xffff3366u) << "the stage, composed";
      }
    }
}

TEST(WindowStart, KeepingTheScreenAwakeAskedOffTheMainThreadWaitsForIt) {
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  DummyVideo video;
  if (!video.ok) GTEST_SKIP() << "no SDL dummy video driver";
  WindowServices services(test::freshDir("awake"), ZL_BUNDLE, false);
  ASSERT_TRUE(SDL_IsScreenSaverEnabled());
  std::thread([&] { services.keepAwake(true); }).join();
  EXPECT_TRUE(SDL_IsScreenSaverEnabled()) << "SDL is not called from the thread";
  services.applyKeepAwake();
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());
  services.applyKeepAwake();  // nothing more asked
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());
  services.keepAwake(false);  // on the main thread: at once
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

}  // namespace
}  // namespace zl::sdl
