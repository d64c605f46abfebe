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
#include "runtime/text/font_set.h"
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

// Without its faces the book would open with every text blank.
bool fontsUsable(const std::string& bundleDir) {
  std::vector<std::string> bad = zl::unreadableFonts(bundleDir + "/fonts");
  for (const std::string& f : bad) std::cerr << "zelvaro: warning: refused the font " << f << '\n';
  if (!bad.empty())
    std::cerr << "zelvaro: the bundle " << bundleDir << " cannot be used without its fonts\n";
  return bad.empty();
}

int runHeadless(const zl::Options& o, zl::Document doc) {
  std::string dataDir = o.dataDir.empty() ? zl::defaultHeadlessDataDir() : o.dataDir;
  zl::HeadlessPlatform platform(dataDir, o.bundleDir, o.verbose);
  zl::Runtime rt(std::move(doc), zl::appClasses(), platform.services());
  platform.attach(&rt);
  zl::TextEngine text(o.bundleDir + "/fonts");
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
  // The document is read while the window's renderer is made, each taking tens of
  // milliseconds; the runtime is made (and the document moved into it, never copied) once both
  // are ready.
  const std::string documentPath = o.bundleDir + "/document.json";
  std::future<zl::Document> pending;
  zl::sdl::WindowOptions w;
  w.bundleDir = o.bundleDir;
  w.dataDir = o.dataDir;
  w.verbose = o.verbose;
  zl::sdl::RuntimeFactory factory;
  factory.load = [&] {
    pending = std::async(std::launch::async, [&] { return zl::loadDocumentFile(documentPath); });
  };
  factory.make = [&](zl::Services s) -> std::unique_ptr<zl::Runtime> {
    zl::Document doc;
    try {
      doc = pending.valid() ? pending.get() : zl::loadDocumentFile(documentPath);
    } catch (const zl::DocumentError& e) {
      std::cerr << e.what() << '\n';
      return nullptr;
    }
    auto rt = std::make_unique<zl::Runtime>(std::move(doc), zl::appClasses(), std::move(s));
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
  if (!fontsUsable(o->bundleDir)) return 1;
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
