// Parsing the bundle's document, and the same document ten times over (every symbol repeated
// under new names, its placements pointing at the copies), each reported per byte: a parse that
// grows faster than its input shows as a larger time per byte for the larger document.

#include <benchmark/benchmark.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "runtime/document/document.h"

namespace {

std::string bundleText() {
  std::ifstream in(std::string(ZL_BUNDLE) + "/document.json", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Copy k of every symbol is named NAME~k and places the copy k of each symbol it placed.
std::string repeated(const std::string& text, int times) {
  nlohmann::json doc = nlohmann::json::parse(text);
  nlohmann::json all = doc["symbols"];
  auto rename = [](nlohmann::json& name, int k) {
    std::string renamed = name.get<std::string>();
    renamed += '~';
    renamed += std::to_string(k);
    name = std::move(renamed);
  };
  for (int k = 1; k < times; ++k) {
    for (nlohmann::json s : doc["symbols"]) {
      rename(s["class"], k);
      for (const char* list : {"placements", "up", "over", "down", "hit"}) {
        if (!s.contains(list)) continue;
        for (nlohmann::json& p : s[list]) rename(p["symbol"], k);
      }
      all.push_back(std::move(s));
    }
  }
  doc["symbols"] = std::move(all);
  return doc.dump();
}

void parse(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    zl::Document d = zl::parseDocument(text);
    benchmark::DoNotOptimize(d);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["bytes"] = static_cast<double>(text.size());
  // Seconds per byte of input: the figure to compare between the two sizes.
  state.counters["time_per_byte"] = benchmark::Counter(
      static_cast<double>(text.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ParseBundleDocument(benchmark::State& state) {
  static const std::string text = bundleText();
  parse(state, text);
}
BENCHMARK(BM_ParseBundleDocument)->Unit(benchmark::kMillisecond);

void BM_ParseBundleDocumentTenTimes(benchmark::State& state) {
  static const std::string text = repeated(bundleText(), 10);
  parse(state, text);
}
BENCHMARK(BM_ParseBundleDocumentTenTimes)->Unit(benchmark::kMillisecond);

}  // namespace
