// The book on the real bundle: a page turn (with and without drawing the new page), a tick on a
// narrating page and a tick of a gliding page, against a tick of an empty document as baseline.

#include <benchmark/benchmark.h>

#include <memory>

#include "app/app_classes.h"
#include "book/mc_con_18.h"
#include "platform/headless/headless_platform.h"
#include "runtime/render/compositor.h"
#include "runtime/runtime.h"
#include "runtime/text/text_engine.h"
#include "shell/zelvaro.h"

namespace {

const zl::Document& bundle() {
  static const zl::Document doc = zl::loadDocumentFile(std::string(ZL_BUNDLE) + "/document.json");
  return doc;
}

struct Book {
  Book() : platform("/tmp/zelvaro-bench-data", ZL_BUNDLE), text(std::string(ZL_BUNDLE) + "/fonts") {
    rt = std::make_unique<zl::Runtime>(bundle(), zl::appClasses(), platform.services());
    platform.attach(rt.get());
    rt->setTextEngine(&text);
    zl::installApp(*rt);
    rt->start();
    rt->root()->gotoAndStop("main");
    rt->advanceTo(rt->now() + 100);
  }
  zl::Zelvaro& root() { return *static_cast<zl::Zelvaro*>(rt->root()); }
  zl::mcCon_18& book() { return *static_cast<zl::mcCon_18*>(root().book()); }
  void turnTo(int page) {
    book().gotoAndStop(page);
    root().manageNP();
  }
  zl::HeadlessPlatform platform;
  zl::TextEngine text;
  std::unique_ptr<zl::Runtime> rt;
};

void BM_TickEmptyDocument(benchmark::State& state) {
  zl::HeadlessPlatform platform("/tmp/zelvaro-bench-data");
  zl::Runtime rt(zl::parseDocument(R"({"root": "R", "symbols": [{"class": "R", "kind": "clip"}]})"),
                 {}, platform.services());
  platform.attach(&rt);
  rt.start();
  for (auto _ : state) rt.advanceFrames(1);
}
BENCHMARK(BM_TickEmptyDocument)->Unit(benchmark::kMicrosecond);

// Page 163 holds the most elements; 162 is its neighbour.
void BM_PageTurn(benchmark::State& state) {
  Book b;
  int page = 162;
  for (auto _ : state) {
    page = page == 162 ? 163 : 162;
    b.turnTo(page);
  }
}
BENCHMARK(BM_PageTurn)->Unit(benchmark::kMicrosecond);

void BM_PageTurnAndDraw(benchmark::State& state) {
  Book b;
  zl::Compositor compositor(ZL_BUNDLE, b.text);
  zl::Image frame;
  int page = 162;
  for (auto _ : state) {
    page = page == 162 ? 163 : 162;
    b.turnTo(page);
    compositor.draw(b.rt->stage(), frame, 750, 1334);
  }
}
BENCHMARK(BM_PageTurnAndDraw)->Unit(benchmark::kMillisecond);

void BM_TickNarratingPage(benchmark::State& state) {
  Book b;
  b.turnTo(10);
  b.rt->advanceFrames(3);
  for (auto _ : state) b.rt->advanceFrames(1);  // the lead-in runs, then waits for Play
}
BENCHMARK(BM_TickNarratingPage)->Unit(benchmark::kMicrosecond);

void BM_TickGlidingPage(benchmark::State& state) {
  Book b;
  b.turnTo(10);
  b.rt->advanceTo(b.rt->now() + 60);
  for (auto _ : state) {
    state.PauseTiming();
    b.rt->root()->find("mcCon.clip")->setY(0);
    b.rt->pointerDown(375, 1000);
    for (int i = 1; i <= 5; ++i) {
      b.rt->advanceTo(b.rt->now() + 10);
      b.rt->pointerMove(375, 1000 - 60 * i);
    }
    b.rt->pointerUp(375, 700);
    state.ResumeTiming();
    b.rt->advanceFrames(1);
  }
}
BENCHMARK(BM_TickGlidingPage)->Unit(benchmark::kMicrosecond);

}  // namespace
