// One tick of a large tree: 2,000 stopped clips, a dozen playing, a dozen enter-frame listeners.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "platform/headless/headless_platform.h"
#include "runtime/runtime.h"

namespace {

zl::Document bigTree(int stopped, int playing) {
  using nlohmann::json;
  json placements = json::array();
  for (int i = 0; i < stopped; ++i)
    placements.push_back(
        {{"name", "s" + std::to_string(i)}, {"symbol", "Still"}, {"x", i % 700}, {"y", i % 1300}});
  for (int i = 0; i < playing; ++i)
    placements.push_back({{"name", "p" + std::to_string(i)}, {"symbol", "Spin"}});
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

void BM_TickLargeTree(benchmark::State& state) {
  zl::HeadlessPlatform platform("/tmp/zelvaro-bench-data");
  zl::Runtime rt(bigTree(2000, 12), {}, platform.services());
  platform.attach(&rt);
  rt.start();
  long counter = 0;
  std::vector<std::unique_ptr<zl::Container>> owners;
  for (int i = 0; i < 12; ++i) {
    owners.push_back(std::make_unique<zl::Container>(rt, "Owner"));
    rt.addEnterFrame(*owners.back(), "beat", [&counter] { ++counter; });
  }
  for (auto _ : state) rt.advanceFrames(1);
  benchmark::DoNotOptimize(counter);
  state.counters["clips"] = 2012;
}
BENCHMARK(BM_TickLargeTree)->Unit(benchmark::kMicrosecond);

}  // namespace
