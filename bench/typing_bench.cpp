// The driver's `type`: characters typed one by one into an input text. Reported per length with
// its fitted complexity, so a per-character copy of the whole text shows as N^2.

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "app/driver.h"
#include "platform/headless/headless_platform.h"
#include "runtime/runtime.h"

namespace {

zl::Document inputDocument() {
  return zl::parseDocument(R"({"root": "Root", "symbols": [
    {"class": "Root", "kind": "clip", "placements": [{"name": "txtIn", "symbol": "In"}]},
    {"class": "In", "kind": "text", "input": true, "width": 300, "direction": "ltr"}]})");
}

void BM_TypeLongText(benchmark::State& state) {
  std::string script = "type txtIn " + std::string(static_cast<size_t>(state.range(0)), '7');
  for (auto _ : state) {
    state.PauseTiming();
    zl::HeadlessPlatform platform("/tmp/zelvaro-typing-bench");
    zl::Runtime rt(inputDocument(), {}, platform.services());
    platform.attach(&rt);
    rt.start();
    std::istringstream in(script);
    std::ostringstream out, err;
    state.ResumeTiming();
    benchmark::DoNotOptimize(zl::runScript(in, rt, platform, out, err));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TypeLongText)
    ->RangeMultiplier(8)
    ->Range(1 << 10, 1 << 19)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
