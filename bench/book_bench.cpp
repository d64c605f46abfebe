// The book on the real bundle, headless: ticks of a page while its narration speaks, and an
// empty document's tick as the baseline.

#include <benchmark/benchmark.h>

#include "bench/book_fixture.h"

namespace {

void BM_TickEmptyDocument(benchmark::State& state) {
  zl::HeadlessPlatform platform("/tmp/zelvaro-bench-data");
  zl::Runtime rt(zl::parseDocument(R"({"root": "R", "symbols": [{"class": "R", "kind": "clip"}]})"),
                 {}, platform.services());
  platform.attach(&rt);
  rt.start();
  for (auto _ : state) rt.advanceFrames(1);
}
BENCHMARK(BM_TickEmptyDocument)->Unit(benchmark::kMicrosecond);

// Page 1's list narration speaks for about 43 seconds; every timed tick is one in which its
// stream plays (the page is turned to again, untimed, when it ends).
void BM_TickNarratingPageWhileItSpeaks(benchmark::State& state) {
  bench::Book b;
  auto restart = [&] {
    b.turnTo(2);
    b.turnTo(1);
    b.rt->advanceFrames(2);
  };
  restart();
  long speaking = 0, ticks = 0;
  for (auto _ : state) {
    if (!b.rt->sound().anyAudible()) {
      state.PauseTiming();
      restart();
      state.ResumeTiming();
    }
    b.rt->advanceFrames(1);
    ++ticks;
    speaking += b.rt->sound().anyAudible();
  }
  state.counters["speaking"] = ticks ? static_cast<double>(speaking) / ticks : 0;
}
BENCHMARK(BM_TickNarratingPageWhileItSpeaks)->Unit(benchmark::kMicrosecond);

}  // namespace
