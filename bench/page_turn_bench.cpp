// A page turn as the window does it, to a page not seen before with cold caches: a fresh text
// engine and compositor that have drawn only the page on show (so its glyphs, layouts and
// pictures are cached, as after any turn, and none of the new page's texts are). Timed: the
// turn, the whole stage composed, uploaded into the window's texture and presented. SDL's offscreen
// "dummy" video driver stands in for the display, with its software renderer, so the upload is a
// real texture update; the same loop without the turn and with a page-number change beside it.
// Beside it the turn to a page the idle window prepared beforehand, with caches as fresh. Each
// also through the window's own surface (`OnSurface`): the dummy driver's surface is never put
// on a screen, so those time our copy into it, not the X server's.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "bench/book_fixture.h"
#include "platform/sdl/window_view.h"

namespace {

struct StderrLog : zl::DebugLog {
  void line(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
};

using zl::sdl::PresentChoice;

// A window of the stage's own size on the dummy display.
struct Window {
  explicit Window(PresentChoice choice) : view(choice) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ok = SDL_Init(SDL_INIT_VIDEO) == 0 && view.create("bench", 750, 1334, log);
    if (ok) SDL_SetWindowSize(view.window(), 750, 1334);
  }
  ~Window() { SDL_Quit(); }
  StderrLog log;
  bool ok = false;
  zl::sdl::WindowView view;
};

// Cold: the text engine and compositor start empty, as on a page never drawn. Prepared: the
// page before the new one is drawn and then, untimed, its neighbours made ready as the idle
// window does.
void pageTurn(benchmark::State& state, bool prepared, PresentChoice choice) {
  Window w(choice);
  if (!w.ok) return state.SkipWithError("no SDL dummy video driver");
  bench::Book b;
  int page = 1;
  long items = 0;
  double longestItemMs = 0;
  std::unique_ptr<zl::Compositor> compositor;
  for (auto _ : state) {
    state.PauseTiming();
    compositor.reset();
    b.text = std::make_unique<zl::TextEngine>(bench::fonts());
    b.rt->setTextEngine(b.text.get());
    compositor = std::make_unique<zl::Compositor>(ZL_BUNDLE, *b.text);
    page = page % 176 + 2;  // 3, 5 .. 177, then round again
    if (prepared) b.turnTo(page - 1);
    w.view.present(b.rt->stage(), *compositor, true, b.rt->takeDamage());
    // The longest item is how long a tap may wait behind preparation.
    for (bool more = prepared; more;) {
      const auto t0 = std::chrono::steady_clock::now();
      more = b.rt->preparation().step(*compositor);
      const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - t0;
      longestItemMs = std::max(longestItemMs, took.count());
      if (more) ++items;
    }
    state.ResumeTiming();
    b.turnTo(page);
    w.view.present(b.rt->stage(), *compositor, false, b.rt->takeDamage());
  }
  state.counters["whole_frames"] = static_cast<double>(w.view.stats().full);
  if (prepared) {
    state.counters["items_prepared"] =
        static_cast<double>(items) / static_cast<double>(state.iterations());
    state.counters["longest_item_ms"] = longestItemMs;
  }
}

void BM_PageTurnToUnseenPageColdCachesWithUpload(benchmark::State& state) {
  pageTurn(state, false, PresentChoice::Renderer);
}
BENCHMARK(BM_PageTurnToUnseenPageColdCachesWithUpload)->Unit(benchmark::kMillisecond);
void BM_PageTurnToUnseenPageColdCachesOnSurface(benchmark::State& state) {
  pageTurn(state, false, PresentChoice::Surface);
}
BENCHMARK(BM_PageTurnToUnseenPageColdCachesOnSurface)->Unit(benchmark::kMillisecond);

void BM_PageTurnToPreparedPageWithUpload(benchmark::State& state) {
  pageTurn(state, true, PresentChoice::Renderer);
}
BENCHMARK(BM_PageTurnToPreparedPageWithUpload)->Unit(benchmark::kMillisecond);

// Page 12 on show in the window, composed once.
struct ShownPage {
  explicit ShownPage(PresentChoice choice) : w(choice), compositor(ZL_BUNDLE, *b.text) {
    b.turnTo(12);
    b.rt->advanceTo(b.rt->now() + 100);
    if (w.ok) w.view.present(b.rt->stage(), compositor, true, b.rt->takeDamage());
  }
  Window w;
  bench::Book b;
  zl::Compositor compositor;
};

// The window's own share of a page-number change: compose its rectangles, upload, present.
void presentPageNumberChange(benchmark::State& state, PresentChoice choice) {
  ShownPage p(choice);
  if (!p.w.ok) return state.SkipWithError("no SDL dummy video driver");
  auto* field = dynamic_cast<zl::TextField*>(p.b.rt->root()->find("txtPage"));
  bool flip = false;
  const long before = p.w.view.stats().uploadedPixels;  // the whole frame shown first
  for (auto _ : state) {
    flip = !flip;
    field->setText(flip ? "13 / 177" : "12 / 177");
    p.w.view.present(p.b.rt->stage(), p.compositor, false, p.b.rt->takeDamage());
  }
  state.counters["uploaded_px"] = static_cast<double>(p.w.view.stats().uploadedPixels - before) /
                                  static_cast<double>(state.iterations());
}
void BM_PresentPageNumberChange(benchmark::State& state) {
  presentPageNumberChange(state, PresentChoice::Renderer);
}
BENCHMARK(BM_PresentPageNumberChange)->Unit(benchmark::kMillisecond);
void BM_PresentPageNumberChangeOnSurface(benchmark::State& state) {
  presentPageNumberChange(state, PresentChoice::Surface);
}
BENCHMARK(BM_PresentPageNumberChangeOnSurface)->Unit(benchmark::kMillisecond);

// The reference for both: the same window composing, uploading and presenting the whole stage.
void presentWholeStage(benchmark::State& state, PresentChoice choice) {
  ShownPage p(choice);
  if (!p.w.ok) return state.SkipWithError("no SDL dummy video driver");
  for (auto _ : state) p.w.view.present(p.b.rt->stage(), p.compositor, true, p.b.rt->takeDamage());
}
void BM_PresentWholeStage(benchmark::State& state) {
  presentWholeStage(state, PresentChoice::Renderer);
}
BENCHMARK(BM_PresentWholeStage)->Unit(benchmark::kMillisecond);
void BM_PresentWholeStageOnSurface(benchmark::State& state) {
  presentWholeStage(state, PresentChoice::Surface);
}
BENCHMARK(BM_PresentWholeStageOnSurface)->Unit(benchmark::kMillisecond);

}  // namespace
