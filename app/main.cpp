// Chooses the platform, loads the bundle and runs the application or a driver script.

#include <fstream>
#include <future>
#include <iostream>
#include <memory>

#include "app/app_classes.h"
#include "app/driver.h"
#include "app/options.h"
#include "platform/headless/headless_platform.h"
#include "runtime/text/text_engine.h"
#ifdef ZELVARO_WITH_SDL
#include "platform/sdl/sdl_app.h"
#endif

namespace {

int runHeadless(const zl::Options& o, zl::Document doc) {
  std::string dataDir = o.dataDir.empty() ? zl::defaultHeadlessDataDir() : o.dataDir;
  zl::HeadlessPlatform platform(dataDir, o.bundleDir, o.verbose);
  zl::Runtime rt(std::move(doc), zl::appClasses(), platform.services());
  platform.attach(&rt);
  zl::TextEngine text(o.bundleDir + "/fonts");
  rt.setTextEngine(&text);
  zl::installApp(rt);
  rt.start();
  if (o.script.empty()) return 0;
  if (o.script == "-") return zl::runScript(std::cin, rt, platform, std::cout, std::cerr);
  std::ifstream in(o.script);
  if (!in) {
    std::cerr << "cannot read the script " << o.script << '\n';
    return 2;
  }
  return zl::runScript(in, rt, platform, std::cout, std::cerr);
}

#ifdef ZELVARO_WITH_SDL
int runInWindow(const zl::Options& o) {
  // The document is read while the window system starts, each taking tens of milliseconds; the
  // runtime is made (and the document moved into it, never copied) once both are ready.
  std::future<zl::Document> pending = std::async(std::launch::async, [dir = o.bundleDir] {
    return zl::loadDocumentFile(dir + "/document.json");
  });
  zl::sdl::WindowOptions w;
  w.bundleDir = o.bundleDir;
  w.dataDir = o.dataDir;
  w.verbose = o.verbose;
  auto factory = [&](zl::Services s) -> std::unique_ptr<zl::Runtime> {
    zl::Document doc;
    try {
      doc = pending.get();
    } catch (const zl::DocumentError& e) {
      std::cerr << e.what() << '\n';
      return nullptr;
    }
    auto rt = std::make_unique<zl::Runtime>(std::move(doc), zl::appClasses(), std::move(s));
    zl::installApp(*rt);
    return rt;
  };
  if (o.script.empty()) return zl::sdl::runWindow(w, factory);
  std::ifstream file;
  std::istream* in = &std::cin;
  if (o.script != "-") {
    file.open(o.script);
    if (!file) {
      std::cerr << "cannot read the script " << o.script << '\n';
      return 2;
    }
    in = &file;
  }
  return zl::sdl::runWindow(w, factory, [&](zl::Runtime& rt, zl::DriverHost& host) {
    return zl::runScript(*in, rt, host, std::cout, std::cerr);
  });
}
#endif

}  // namespace

int main(int argc, char** argv) {
  int code = 0;
  std::optional<zl::Options> o = zl::parseOptions(argc, argv, code);
  if (!o) return code;
#ifdef ZELVARO_WITH_SDL
  if (!o->headless) return runInWindow(*o);
#endif
  zl::Document doc;
  try {
    doc = zl::loadDocumentFile(o->bundleDir + "/document.json");
  } catch (const zl::DocumentError& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
  if (o->headless) return runHeadless(*o, std::move(doc));
  std::cerr << "this build has no window; use --headless\n";
  return 1;
}
