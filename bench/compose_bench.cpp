// Composing frames as the window does: a page-number change (its rectangles alone) against the
// same change composed as a whole stage, and a glide frame of a long page, timeline and
// compositing together.

#include <benchmark/benchmark.h>

#include "bench/book_fixture.h"

namespace {

struct PageNumber {
  PageNumber() : window(*b.text) {
    b.turnTo(12);
    b.rt->advanceTo(b.rt->now() + 100);
    window(*b.rt);
    field = dynamic_cast<zl::TextField*>(b.rt->root()->find("txtPage"));
  }
  void change() {
    flip = !flip;
    field->setText(flip ? "13 / 177" : "12 / 177");
  }
  bench::Book b;
  bench::WindowCompose window;
  zl::TextField* field = nullptr;
  bool flip = false;
};

void BM_ComposePageNumberChange(benchmark::State& state) {
  PageNumber p;
  long full = 0;
  for (auto _ : state) {
    p.change();
    full += p.window(*p.b.rt);
  }
  state.counters["whole_stage"] =
      static_cast<double>(full) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ComposePageNumberChange)->Unit(benchmark::kMillisecond);

void BM_ComposePageNumberChangeAsWholeStage(benchmark::State& state) {
  PageNumber p;
  for (auto _ : state) {
    p.change();
    p.b.rt->markChanged();  // a change with no element: the whole stage
    p.window(*p.b.rt);
  }
}
BENCHMARK(BM_ComposePageNumberChangeAsWholeStage)->Unit(benchmark::kMillisecond);

// A frame at 60 Hz of a page gliding after a flick: the scroller's step, the ticks due and the
// whole stage composed. A new flick (untimed) whenever the glide has come to rest.
void BM_GlideFrameWithCompositing(benchmark::State& state) {
  bench::Book b;
  bench::WindowCompose window(*b.text);
  b.turnTo(10);
  b.rt->advanceTo(b.rt->now() + 60);
  window(*b.rt);
  auto flick = [&] {
    b.rt->root()->find("mcCon.clip")->setY(0);
    b.rt->pointerDown(375, 1100);
    for (int i = 1; i <= 5; ++i) {
      b.rt->advanceTo(b.rt->now() + 10);
      b.rt->pointerMove(375, 1100 - 80 * i);
    }
    b.rt->pointerUp(375, 700);
    window(*b.rt);
  };
  long frames = 0, gliding = 0;
  for (auto _ : state) {
    if (!b.rt->animating()) {
      state.PauseTiming();
      flick();
      state.ResumeTiming();
    }
    gliding += b.rt->animating();
    b.rt->advanceTo(b.rt->now() + 1000.0 / 60);
    window(*b.rt);
    ++frames;
  }
  state.counters["gliding"] = frames ? static_cast<double>(gliding) / frames : 0;
}
BENCHMARK(BM_GlideFrameWithCompositing)->Unit(benchmark::kMillisecond);

}  // namespace

// What a turn's compose costs once the page is ready, as the window turns: the page before it
// composed whole and its neighbours then prepared (untimed), then the new page composed whole,
// for every page of the book in turn. The shapes, masks and pictures of all pages, not one page's.
void BM_ComposeEveryPageWholeStage(benchmark::State& state) {
  bench::Book b;
  zl::Compositor compositor(ZL_BUNDLE, *b.text);
  zl::Image frame;
  int page = 1;
  for (auto _ : state) {
    state.PauseTiming();
    b.turnTo(page);
    b.rt->takeDamage();
    compositor.draw(b.rt->stage(), frame, 750, 1334, 1.0, true);
    while (b.rt->preparation().step(compositor)) {
    }
    page = page % 176 + 1;
    b.turnTo(page);
    b.rt->takeDamage();
    state.ResumeTiming();
    compositor.draw(b.rt->stage(), frame, 750, 1334, 1.0, true);
  }
}
BENCHMARK(BM_ComposeEveryPageWholeStage)->Unit(benchmark::kMillisecond)->Iterations(176 * 2);
