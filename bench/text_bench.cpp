// Text and drawing: shaping a line cold against the cached layout, and a full redraw of a
// typical page (a full-screen picture, two scaled pictures, shapes, about ten lines of Urdu)
// against drawing an empty stage, the cost of clearing the frame alone.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "runtime/render/compositor.h"
#include "runtime/runtime.h"
#include "runtime/text/text_engine.h"

namespace {

namespace fs = std::filesystem;

const std::string kFonts = std::string(ZL_BUNDLE) + "/fonts";
const std::string kLine = "نماز دین کا ستون ہے اور ہر مسلمان پر فرض ہے، سال 2024 میں";

zl::TextDef urduLine() {
  zl::TextDef d;
  d.size = 26;
  d.width = 700;
  d.wrap = false;
  return d;
}

// Every iteration asks for a width not seen before, so the line is shaped afresh.
void BM_ShapeLineCold(benchmark::State& state) {
  zl::TextEngine engine(kFonts);
  zl::TextDef d = urduLine();
  engine.measure(d, kLine);  // opens the faces
  double w = 700;
  for (auto _ : state) {
    d.width = (w += 0.001);
    benchmark::DoNotOptimize(engine.measure(d, kLine));
  }
}
BENCHMARK(BM_ShapeLineCold)->Unit(benchmark::kMicrosecond);

void BM_ShapeLineCached(benchmark::State& state) {
  zl::TextEngine engine(kFonts);
  zl::TextDef d = urduLine();
  engine.measure(d, kLine);
  for (auto _ : state) benchmark::DoNotOptimize(engine.measure(d, kLine));
}
BENCHMARK(BM_ShapeLineCached)->Unit(benchmark::kMicrosecond);

zl::Image gradient(int w, int h) {
  zl::Image img;
  img.width = w, img.height = h;
  img.pixels.resize(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.pixels[static_cast<size_t>(y) * w + x] =
          0xff000000u | (x * 255 / w) << 16 | (y * 255 / h) << 8 | 0x60;
  return img;
}

// A page like the book's: built once, drawn many times.
struct Page {
  Page() : dir(fs::temp_directory_path() / ("zl-bench-page-" + std::to_string(getpid()))) {
    fs::create_directories(dir);
    zl::writePng(gradient(750, 1334), (dir / "background.png").string());
    zl::writePng(gradient(600, 400), (dir / "figure.png").string());
    bitmap("Background", "background.png", 750, 1334);
    bitmap("Figure", "figure.png", 300, 200);
    zl::ShapeRect r;
    r.x = 20, r.y = 20, r.width = 710, r.height = 700, r.radius = 24;
    r.fill = 0xe0fff8e8, r.stroke = 0xff7a5000, r.strokeWidth = 3;
    doc.add("Frame", zl::SymbolKind::Shape).shape().rects = {r};
    zl::TextDef& text = doc.add("Body", zl::SymbolKind::Text).text();
    text.size = 24;
    text.width = 660;

    zl::Services services;
    services.installDir = dir.string();
    rt = std::make_unique<zl::Runtime>(doc, zl::ClassRegistry{}, services);
    engine = std::make_unique<zl::TextEngine>(kFonts);
    rt->setTextEngine(engine.get());
    compositor = std::make_unique<zl::Compositor>(dir.string(), *engine);
    place("Background", 0, 0);
    place("Frame", 0, 0);
    for (int i = 0; i < 10; ++i) {
      auto* t = static_cast<zl::TextField*>(place("Body", 45, 40 + 65.0 * i));
      t->setText(kLine + " " + std::to_string(i + 1));
    }
    place("Figure", 40, 760);
    place("Figure", 400, 1000);
  }
  ~Page() {
    compositor.reset();
    rt.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  void bitmap(const char* name, const char* file, double w, double h) {
    doc.add(name, zl::SymbolKind::Bitmap).bitmap() = {file, w, h};
  }
  zl::DisplayObject* place(const char* symbol, double x, double y) {
    auto o = rt->create(symbol);
    o->setX(x);
    o->setY(y);
    return rt->stage().addChild(std::move(o));
  }

  fs::path dir;
  zl::Document doc;
  std::unique_ptr<zl::Runtime> rt;
  std::unique_ptr<zl::TextEngine> engine;
  std::unique_ptr<zl::Compositor> compositor;
};

void BM_DrawEmptyStage(benchmark::State& state) {
  Page page;
  zl::Container empty(*page.rt, "Empty");
  zl::Image frame;
  for (auto _ : state) {
    page.compositor->draw(empty, frame, 750, 1334, 1.0);
    benchmark::DoNotOptimize(frame.pixels.data());
  }
}
BENCHMARK(BM_DrawEmptyStage)->Unit(benchmark::kMillisecond);

// The window draws at the display's scale; 1 is the capture, 1.5 a typical phone.
void BM_DrawPage(benchmark::State& state) {
  Page page;
  const double scale = static_cast<double>(state.range(0)) / 100;
  zl::Image frame;
  page.compositor->draw(page.rt->stage(), frame, 750, 1334, scale);  // decode, shape, raster
  for (auto _ : state) {
    page.compositor->draw(page.rt->stage(), frame, 750, 1334, scale);
    benchmark::DoNotOptimize(frame.pixels.data());
  }
  state.counters["layouts_built"] = static_cast<double>(page.engine->layoutsBuilt());
}
BENCHMARK(BM_DrawPage)->Arg(100)->Arg(150)->Unit(benchmark::kMillisecond);

// The first draw of a page: pictures decoded and scaled, lines shaped, glyphs rasterised.
void BM_DrawPageFirstTime(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto page = std::make_unique<Page>();
    zl::Image frame;
    state.ResumeTiming();
    page->compositor->draw(page->rt->stage(), frame, 750, 1334, 1.0);
    benchmark::DoNotOptimize(frame.pixels.data());
    state.PauseTiming();
    page.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DrawPageFirstTime)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
