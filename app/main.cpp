// Chooses the platform, loads the bundle and runs the application or a driver script.

#include <csignal>
#include <filesystem>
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

// The script's stream, or nullptr after saying why it cannot be read. A folder opens as a file
// on Linux and reads as empty, which would pass for a script that did nothing.
std::istream* openScript(const std::string& path, std::ifstream& file) {
  if (path == "-") return &std::cin;
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    std::cerr << "cannot read the script " << path << ": it is a folder\n";
    return nullptr;
  }
  file.open(path);
  if (!file) {
    std::cerr << "cannot read the script " << path << '\n';
    return nullptr;
  }
  return &file;
}

// Without its faces the book would open with every text blank. The engine that will draw with
// them opens and proves each, so drawing later finds that work done.
bool fontsUsable(zl::TextEngine& text, const std::string& bundleDir) {
  std::vector<std::string> bad = text.refusedFonts();
  for (const std::string& f : bad) std::cerr << "zelvaro: warning: refused the font " << f << '\n';
  if (!bad.empty())
    std::cerr << "zelvaro: the bundle " << bundleDir << " cannot be used without its fonts\n";
  return bad.empty();
}

int runHeadless(const zl::Options& o) {
  zl::TextEngine text(o.bundleDir + "/fonts");
  if (!fontsUsable(text, o.bundleDir)) return 1;
  zl::Document doc;
  try {
    doc = zl::loadDocumentFile(o.bundleDir + "/document.json");
  } catch (const zl::DocumentError& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
  std::string dataDir = o.dataDir.empty() ? zl::defaultHeadlessDataDir() : o.dataDir;
  zl::HeadlessPlatform platform(dataDir, o.bundleDir, o.verbose);
  zl::Runtime rt(std::move(doc), zl::appClasses(), platform.services());
  platform.attach(&rt);
  rt.setTextEngine(&text);
  rt.start();
  if (o.script.empty()) return 0;
  std::ifstream file;
  std::istream* in = openScript(o.script, file);
  if (!in) return 2;
  return zl::runScript(*in, rt, platform, std::cout, std::cerr);
}

#ifdef ZELVARO_WITH_SDL
int runInWindow(const zl::Options& o) {
  // The document is read, and the fonts opened and proven, each on a thread of its own while
  // SDL's video starts; the runtime is made (and the document moved into it, never copied) once
  // both are done, on the thread that then composes the first frame. A refusal of either ends
  // the run before the window shows.
  const std::string documentPath = o.bundleDir + "/document.json";
  std::future<zl::Document> pending;
  std::unique_ptr<zl::TextEngine> text;  // outlives the window, which draws with it
  std::future<bool> fontsChecked;
  zl::sdl::WindowOptions w;
  w.bundleDir = o.bundleDir;
  w.dataDir = o.dataDir;
  w.verbose = o.verbose;
  zl::sdl::RuntimeFactory factory;
  factory.load = [&] {
    pending = std::async(std::launch::async, [&] { return zl::loadDocumentFile(documentPath); });
    text = std::make_unique<zl::TextEngine>(o.bundleDir + "/fonts");
    fontsChecked = std::async(std::launch::async, [&] { return fontsUsable(*text, o.bundleDir); });
  };
  factory.make = [&](zl::Services s) -> std::unique_ptr<zl::Runtime> {
    if (!text) factory.load();
    if (!fontsChecked.get()) return nullptr;
    zl::Document doc;
    try {
      doc = pending.get();
    } catch (const zl::DocumentError& e) {
      std::cerr << e.what() << '\n';
      return nullptr;
    }
    auto rt = std::make_unique<zl::Runtime>(std::move(doc), zl::appClasses(), std::move(s));
    rt->setTextEngine(text.get());
    return rt;
  };
  if (o.script.empty()) return zl::sdl::runWindow(w, factory);
  std::ifstream file;
  std::istream* in = openScript(o.script, file);
  if (!in) return 2;
  return zl::sdl::runWindow(w, factory, [&](zl::Runtime& rt, zl::DriverHost& host) {
    return zl::runScript(*in, rt, host, std::cout, std::cerr);
  });
}
#endif

}  // namespace

int main(int argc, char** argv) {
  // A file-size limit then fails a save with EFBIG, which the store reports and survives,
  // instead of killing the app in the middle of writing.
  std::signal(SIGXFSZ, SIG_IGN);
  int code = 0;
  std::optional<zl::Options> o = zl::parseOptions(argc, argv, code);
  if (!o) return code;
  if (o->headless) return runHeadless(*o);
#ifdef ZELVARO_WITH_SDL
  return runInWindow(*o);
#else
  std::cerr << "this build has no window; use --headless\n";
  return 1;
#endif
}
