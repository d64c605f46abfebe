// Presenting on SDL's offscreen "dummy" video driver, through the window's surface and through a
// renderer: a small change sends only its rectangles and leaves the rest of the screen as it
// was, a page turn composed whole sends the rows that differ from the screen, a resize sends the
// whole frame at its new letterbox, and what shows is always the full
// compose of the tree with black around it. The choice between the two follows ZELVARO_PRESENT.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/sdl/window_view.h"
#include "runtime/text/text_engine.h"
#include "tests/app/app_fixture.h"
#include "tests/window/dummy_video.h"

namespace zl::sdl {
namespace {

using test::DummyVideo;
using test::Lines;

const char* nameOf(PresentChoice c) {
  return c == PresentChoice::Surface ? "on the surface" : "through a renderer";
}

// Page 12 of the book in a window of its own.
struct ShownPage {
  explicit ShownPage(PresentChoice choice) : view(choice), compositor(ZL_BUNDLE, text) {
    app.rt->setTextEngine(&text);
    app.openBook();
    app.turnTo(12);
    app.rt->advanceTo(app.rt->now() + 100);
  }
  bool open(int w, int h) {
    if (!view.create("present", 750, 1334, log)) return false;
    SDL_SetWindowSize(view.window(), w, h);
    return true;
  }
  void present(bool force) {
    view.present(app.rt->stage(), compositor, force, app.rt->takeDamage());
  }
  void setPageNumber(const char* text) { app.at<TextField>("txtPage")->setText(text); }
  test::App app = test::App::bundle();
  TextEngine text{std::string(ZL_BUNDLE) + "/fonts"};
  Lines log;
  WindowView view;
  Compositor compositor;
};

// The screen against a full compose of the same tree by a compositor of its own, letterboxed
// on black: how many drawable pixels differ, leaving out `skip`.
long differingFromFullCompose(ShownPage& p, const std::vector<SDL_Point>& skip = {}) {
  int dw = 0, dh = 0;
  SDL_GetWindowSizeInPixels(p.view.window(), &dw, &dh);
  const Letterbox b = fitStage(750, 1334, dw, dh);
  Compositor fresh(ZL_BUNDLE, p.text);
  Image ref;
  fresh.draw(p.app.rt->stage(), ref, 750, 1334, b.scale);
  long n = 0;
  for (int y = 0; y < dh; ++y)
    for (int x = 0; x < dw; ++x) {
      if (std::find_if(skip.begin(), skip.end(),
                       [&](SDL_Point s) { return s.x == x && s.y == y; }) != skip.end())
        continue;
      const int fx = x - b.x, fy = y - b.y;
      const bool inFrame = fx >= 0 && fy >= 0 && fx < ref.width && fy < ref.height;
      const uint32_t want =
          inFrame ? ref.pixels[static_cast<size_t>(fy) * ref.width + fx] : 0xff000000u;
      n += test::screenPixel(p.view.window(), x, y) != want;
    }
  return n;
}

// Writes a pixel straight into the window's surface, behind the presenter's back.
void scribble(SDL_Window* w, SDL_Point at) {
  SDL_Surface* s = SDL_GetWindowSurface(w);
  const SDL_Rect r{at.x, at.y, 1, 1};
  SDL_FillRect(s, &r, SDL_MapRGB(s->format, 0x12, 0x34, 0x56));
}

TEST(WindowPresent, APageNumberChangeSendsOnlyItsRectangles) {
  DummyVideo video;
  if (!video.ok) GTEST_SKIP() << "no SDL dummy video driver";
  for (PresentChoice choice : {PresentChoice::Surface, PresentChoice::Renderer}) {
    SCOPED_TRACE(nameOf(choice));
    ShownPage p(choice);
    ASSERT_TRUE(p.open(500, 800));  // bars above and below
    p.present(true);
    ASSERT_EQ(p.view.stats().full, 1);
    EXPECT_EQ(differingFromFullCompose(p), 0);

    // Far from the page number: in the frame's top left corner and in the bar above it.
    const std::vector<SDL_Point> marks = {{100, 120}, {10, 3}};
    if (choice == PresentChoice::Surface)
      for (SDL_Point m : marks) scribble(p.view.window(), m);
    const long before = p.view.stats().uploadedPixels;
    p.setPageNumber("99 / 177");
    p.present(false);
    const long sent = p.view.stats().uploadedPixels - before;
    EXPECT_EQ(p.view.stats().full, 1) << "no whole frame";
    EXPECT_EQ(p.view.stats().frames, 2);
    EXPECT_GT(sent, 0);
    EXPECT_LT(sent, 500 * 800 / 50) << "a few rectangles, not the frame";
    EXPECT_EQ(differingFromFullCompose(p, marks), 0) << "the rectangles land where they belong";
    if (choice == PresentChoice::Surface) {
      for (SDL_Point m : marks)
        EXPECT_EQ(test::screenPixel(p.view.window(), m.x, m.y), 0xff123456u)
            << "untouched outside the rectangles, at " << m.x << "," << m.y;
    }
    // Exposed: the whole screen again, the bars blacked anew.
    p.present(true);
    EXPECT_EQ(differingFromFullCompose(p), 0);
  }
}

TEST(WindowPresent, APageTurnComposedWholeSendsOnlyTheRowsThatChanged) {
  DummyVideo video;
  if (!video.ok) GTEST_SKIP() << "no SDL dummy video driver";
  ShownPage p(PresentChoice::Surface);
  ASSERT_TRUE(p.open(750, 1334));
  p.present(true);
  // A mark in the controls' band, which a turn does not redraw: a row compared with the screen
  // differs there, so the row is sent again and the mark is gone.
  scribble(p.view.window(), {5, 1300});
  const long before = p.view.stats().uploadedPixels, full = p.view.stats().full;
  p.app.turnTo(13);
  p.app.rt->advanceTo(p.app.rt->now() + 100);
  p.present(false);
  const long sent = p.view.stats().uploadedPixels - before;
  EXPECT_EQ(p.view.stats().full, full + 1) << "composed whole";
  EXPECT_GT(sent, 750L * 300) << "the page's text and picture";
  EXPECT_LT(sent, 750L * 1334) << "not the rows the turn left as they were";
  EXPECT_EQ(sent % 750, 0) << "whole rows";
  EXPECT_EQ(differingFromFullCompose(p), 0);
  // Shown again unchanged and not forced: nothing differs, nothing is sent.
  const long again = p.view.stats().uploadedPixels;
  p.app.rt->markChanged();
  p.present(false);
  EXPECT_EQ(p.view.stats().uploadedPixels, again);
  // Forced (an expose): every pixel, whatever the surface holds.
  p.present(true);
  EXPECT_EQ(p.view.stats().uploadedPixels - again, 750L * 1334);
  EXPECT_EQ(differingFromFullCompose(p), 0);
}

TEST(WindowPresent, AResizeSendsTheWholeFrameAtItsNewLetterbox) {
  DummyVideo video;
  if (!video.ok) GTEST_SKIP() << "no SDL dummy video driver";
  for (PresentChoice choice : {PresentChoice::Surface, PresentChoice::Renderer}) {
    SCOPED_TRACE(nameOf(choice));
    ShownPage p(choice);
    ASSERT_TRUE(p.open(500, 800));
    p.present(true);
    struct Size {
      const char* what;
      int w, h;
    };
    // The last keeps the frame's size and moves only its place: still the whole frame.
    const Size sizes[] = {{"wider: bars left and right", 700, 800},
                          {"taller: bars above and below", 400, 900},
                          {"the same frame one row lower", 400, 902}};
    for (const Size& s : sizes) {
      SCOPED_TRACE(s.what);
      SDL_SetWindowSize(p.view.window(), s.w, s.h);
      ASSERT_TRUE(p.view.drawableChanged());
      const long full = p.view.stats().full, before = p.view.stats().uploadedPixels;
      // Not forced, with a small change pending: the surface's old contents are gone all the
      // same. A renderer draws its whole texture anew at every present, so there only a frame
      // of another size goes up whole.
      p.setPageNumber(s.what);
      p.present(false);
      if (choice == PresentChoice::Surface) {
        EXPECT_EQ(p.view.stats().full, full + 1);
        EXPECT_EQ(p.view.stats().uploadedPixels - before, static_cast<long>(s.w) * s.h);
      }
      EXPECT_EQ(differingFromFullCompose(p), 0);
      EXPECT_FALSE(p.view.drawableChanged());
    }
  }
}

TEST(WindowPresent, TheEnvironmentChoosesThePresenterAndABadValueIsSaid) {
  DummyVideo video;
  if (!video.ok) GTEST_SKIP() << "no SDL dummy video driver";
  struct Case {
    const char* value;  // nullptr: unset
    const char* name;   // how the verbose log names what presents
    bool warned;
  };
  // The dummy driver has a framebuffer of its own, so the surface is chosen for it.
  const Case cases[] = {{nullptr, "surface dummy", false},
                        {"", "surface dummy", false},
                        {"surface", "surface dummy", false},
                        {"renderer", "renderer software", false},
                        {"texture", "surface dummy", true}};
  const char* was = std::getenv("ZELVARO_PRESENT");
  const std::string saved = was ? was : "";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "unset");
    if (c.value)
      setenv("ZELVARO_PRESENT", c.value, 1);
    else
      unsetenv("ZELVARO_PRESENT");
    Lines log;
    WindowView view;
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(view.create("choice", 750, 1334, log));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(view.presenterName(), c.name);
    EXPECT_EQ(err.find("ZELVARO_PRESENT=texture is neither") != std::string::npos, c.warned) << err;
  }
  if (was)
    setenv("ZELVARO_PRESENT", saved.c_str(), 1);
  else
    unsetenv("ZELVARO_PRESENT");
}

}  // namespace
}  // namespace zl::sdl
