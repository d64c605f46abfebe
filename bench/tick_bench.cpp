// Ticks of large trees: 2,000 clips that all play (each a child that stays, so every tick enters
// 2,000 frames), and 2,000 stopped clips beside a dozen playing ones, with enter-frame listeners.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "platform/headless/headless_platform.h"
#include "runtime/runtime.h"

namespace {

// Appended rather than "literal" + std::string, on which GCC 12 warns falsely when optimising.
std::string named(char prefix, int i) { return std::string(1, prefix).append(std::to_string(i)); }

// Writes the tree as JSON, stopped clips first, and parses its text. Positions wrap to stay within
// 700 by 1300: clip 1500 lands at x 100, y 200.
zl::Document bigTree(int stopped, int playing) {
  using nlohmann::json;
  json placements = json::array();
  for (int i = 0; i < stopped; ++i)
    placements.push_back(
        {{"name", named('s', i)}, {"symbol", "Still"}, {"x", i % 700}, {"y", i % 1300}});
  for (int i = 0; i < playing; ++i)
    placements.push_back(
        {{"name", named('p', i)}, {"symbol", "Spin"}, {"x", i % 700}, {"y", i % 1300}});
  // Root and Still stop on frame 1. Spin has 30 frames and no stop, so it plays on, and its Dot
  // lasts to frame 30 so that the child stays throughout.
  json doc{{"root", "Root"},
           {"symbols",
            {{{"class", "Root"}, {"kind", "clip"}, {"stops", {1}}, {"placements", placements}},
             {{"class", "Still"},
              {"kind", "clip"},
              {"frames", 2},
              {"stops", {1}},
              {"placements", {{{"symbol", "Dot"}}}}},
             {{"class", "Spin"},
              {"kind", "clip"},
              {"frames", 30},
              {"placements", {{{"symbol", "Dot"}, {"last", 30}}}}},
             {{"class", "Dot"}, {"kind", "shape"}, {"rects", {{{"width", 4}, {"height", 4}}}}}}}};
  return zl::parseDocument(doc.dump());
}

struct Tree {
  Tree(int stopped, int playing)
      : platform("/tmp/zelvaro-bench-data"),
        rt(bigTree(stopped, playing), {}, platform.services()) {
    platform.attach(&rt);
    rt.start();
  }
  // Declared before the runtime, whose constructor takes its services; members are destroyed in
  // reverse, so the runtime goes first.
  zl::HeadlessPlatform platform;
  zl::Runtime rt;
};

void BM_Tick2000PlayingClips(benchmark::State& state) {
  Tree t(0, 2000);
  // Two ticks run ahead of the timed loop, so their cost is not measured.
  t.rt.advanceFrames(2);
  for (auto _ : state) t.rt.advanceFrames(1);
  state.counters["playing"] = 2000;
  // An inverted rate is time divided by clip ticks: 1,000 iterations make 2,000,000 clip ticks, so
  // a run of 0.1 s gives 50 ns, held as 5e-8 seconds.
  state.counters["ns_per_clip"] =
      benchmark::Counter(2000.0 * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Tick2000PlayingClips)->Unit(benchmark::kMicrosecond);

void BM_Tick2000StoppedClipsDozenPlaying(benchmark::State& state) {
  Tree t(2000, 12);
  long counter = 0;
  // Declared after the tree and the counter, so the owners are destroyed while the runtime they
  // refer to still exists.
  std::vector<std::unique_ptr<zl::Container>> owners;
  for (int i = 0; i < 12; ++i) {
    owners.push_back(std::make_unique<zl::Container>(t.rt, "Owner"));
    t.rt.addEnterFrame(*owners.back(), "beat", [&counter] { ++counter; });
  }
  for (auto _ : state) t.rt.advanceFrames(1);
  benchmark::DoNotOptimize(counter);
}
BENCHMARK(BM_Tick2000StoppedClipsDozenPlaying)->Unit(benchmark::kMicrosecond);

}  // namespace
