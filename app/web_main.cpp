// The page's entry points. The page has fetched the bundle's document, fonts and pictures into
// /bundle and mounted the persistent store at /data before main runs; from then on it calls the
// functions below, each on the page's one thread.

#include <emscripten.h>
#include <malloc.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/app_classes.h"
#include "app/dump.h"
#include "bookmarks/save_notice.h"
#include "platform/web/page_view.h"
#include "platform/web/web_app.h"
#include "runtime/document/document.h"
#include "runtime/render/compositor.h"
#include "runtime/services/driver_host.h"
#include "runtime/text/utf8.h"

namespace {

std::unique_ptr<zl::web::WebApp> app;
constexpr double kStartSliceMs = 8;
std::string missingList;  // the latest takeMissing, as lines

// The dump's view of the services; time passes only with the page's own clock here.
class PageHost final : public zl::DriverHost {
 public:
  void waitMs(double) override {}
  void frames(int) override {}
  bool answer(const std::string& label) override {
    if (!app) return false;
    app->dialogAnswered(label);
    return true;
  }
  nlohmann::json recorded() const override {
    return app ? app->services().recorded() : nlohmann::json::object();
  }
};

zl::Key keyFromCode(int code) {
  switch (code) {
    case 1:
      return zl::Key::Back;
    case 2:
      return zl::Key::Menu;
    case 3:
      return zl::Key::Search;
    case 4:
      return zl::Key::Enter;
    case 5:
      return zl::Key::Backspace;
    case 6:
      return zl::Key::Character;
    case 7:
      return zl::Key::Up;
    case 8:
      return zl::Key::Down;
    case 9:
      return zl::Key::PageUp;
    case 10:
      return zl::Key::PageDown;
    default:
      return zl::Key::Other;
  }
}

}  // namespace

extern "C" {

// The start in pieces, each one call, so the page stays responsive between them: the
// document read a slice at a time, the runtime made, the fonts and the compositor, the first
// page started. Returns 1 while more follows, 2 when started, 0 when the book cannot start.
EMSCRIPTEN_KEEPALIVE int zl_start_step(int verbose) {
  static int phase = 0;
  static std::unique_ptr<zl::DocumentReading> reading;
  try {
    switch (phase) {
      case 0:
        reading = std::make_unique<zl::DocumentReading>("/bundle/document.json");
        ++phase;
        return 1;
      case 1: {
        // A slice stays well within a frame's time even on a slow phone's CPU.
        const double until = emscripten_get_now() + kStartSliceMs;
        if (reading->step([until] { return emscripten_get_now() >= until; })) ++phase;
        return 1;
      }
      case 2: {
        ++phase;
        app = std::make_unique<zl::web::WebApp>("/bundle", "/data", verbose != 0);
        auto make = [](zl::Services s) {
          return std::make_unique<zl::Runtime>(std::move(reading->document()), zl::appClasses(),
                                               std::move(s));
        };
        const bool made = app->makeRuntime(make);
        reading.reset();
        if (!made) {
          app.reset();
          return 0;
        }
        return 1;
      }
      case 3:
        ++phase;
        app->makeEngines();
        return 1;
      case 4:
        ++phase;
        app->startRuntime();
        return 2;
      default:
        return 0;
    }
  } catch (const zl::DocumentError& e) {
    std::fprintf(stderr, "zelvaro: %s\n", e.what());
  }
  phase = 5;
  reading.reset();
  app.reset();
  return 0;
}

// Once started and sized, before the first frame: 1 while more of its preparation is left, each
// call a slice of it.
EMSCRIPTEN_KEEPALIVE int zl_prepare_first() {
  return app && app->prepareFirstFrame(emscripten_get_now() + kStartSliceMs) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE double zl_step(double nowMs) { return app ? app->step(nowMs) : -1; }
EMSCRIPTEN_KEEPALIVE void zl_after_frame() {
  if (app) app->afterFrame();
}
EMSCRIPTEN_KEEPALIVE int zl_prepare(int picturesComing) {
  return app && app->prepare(picturesComing != 0) ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE void zl_resize(int w, int h) {
  if (app) app->resize(w, h);
}
EMSCRIPTEN_KEEPALIVE void zl_pointer(int phase, double x, double y) {
  if (app) app->pointer(phase, x, y);
}
EMSCRIPTEN_KEEPALIVE void zl_wheel(double x, double y, double notches) {
  if (app) app->wheel(x, y, notches);
}
// A key by code (see keyFromCode) with the character it types, 0 for none.
EMSCRIPTEN_KEEPALIVE void zl_key(int code, int ch) {
  if (app) app->key(keyFromCode(code), static_cast<char32_t>(ch));
}
EMSCRIPTEN_KEEPALIVE void zl_dialog_answer(const char* label) {
  if (app) app->dialogAnswered(label ? label : "");
}
EMSCRIPTEN_KEEPALIVE const float* zl_audio_render(int frames) {
  return app ? app->renderAudio(frames) : nullptr;
}
EMSCRIPTEN_KEEPALIVE void zl_audio_started() {
  if (app) app->audioStarted();
}
EMSCRIPTEN_KEEPALIVE void zl_audio_stopped() {
  if (app) app->audioStopped();
}
EMSCRIPTEN_KEEPALIVE int zl_wants_audio() { return app && app->wantsAudio() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int zl_wants_text() { return app && app->wantsText() ? 1 : 0; }

// The frame: the rectangles of it changed since it was last shown (their count, then each one's
// x, y, width and height in frame pixels), their RGBA bytes and the frame's place in the canvas.
EMSCRIPTEN_KEEPALIVE int zl_frame_changed() {
  return app ? static_cast<int>(app->frameToPut().size()) : 0;
}
EMSCRIPTEN_KEEPALIVE int zl_frame_rect(int i, int what) {
  if (!app || i < 0 || static_cast<size_t>(i) >= app->frameToPut().size()) return 0;
  const zl::PixelRect& r = app->frameToPut()[static_cast<size_t>(i)];
  return what == 0 ? r.x : what == 1 ? r.y : what == 2 ? r.width : r.height;
}
EMSCRIPTEN_KEEPALIVE void zl_frame_shown() {
  if (app) app->frameShown();
}
// Rectangle i is put in bands of this many rows (the last may have fewer), each band's RGBA
// bytes made by zl_frame_band(i, band) and valid until the next call.
EMSCRIPTEN_KEEPALIVE int zl_frame_band_rows(int i) {
  return app && i >= 0 ? app->frameBandRows(static_cast<size_t>(i)) : 0;
}
EMSCRIPTEN_KEEPALIVE const uint8_t* zl_frame_band(int i, int band) {
  if (!app || i < 0 || static_cast<size_t>(i) >= app->frameToPut().size()) return nullptr;
  return app->frameBand(static_cast<size_t>(i), band);
}
EMSCRIPTEN_KEEPALIVE int zl_frame_info(int what) {
  if (!app) return 0;
  const auto& p = app->placement();
  switch (what) {
    case 0:
      return p.x;
    case 1:
      return p.y;
    case 2:
      return p.width;
    case 3:
      return p.height;
    case 4:
      return app->runtime() ? static_cast<int>(app->runtime()->document().width) : 0;
    default:
      return 0;
  }
}

// The bundle files the page should fetch now, one relative path a line.
EMSCRIPTEN_KEEPALIVE const char* zl_missing_files() {
  missingList.clear();
  if (app)
    for (const std::string& f : app->takeMissing()) missingList += f + "\n";
  return missingList.c_str();
}
EMSCRIPTEN_KEEPALIVE void zl_file_arrived(const char* relative) {
  if (app && relative) app->fileArrived(relative);
}
EMSCRIPTEN_KEEPALIVE void zl_file_dropped(const char* relative) {
  if (app && relative) app->fileDropped(relative);
}

// The store's merge with another tab's save, once the page has read the browser's storage.
EMSCRIPTEN_KEEPALIVE int zl_store_merge() { return app ? app->services().mergeStored() : 0; }
EMSCRIPTEN_KEEPALIVE void zl_store_stored() {
  if (app) app->services().stored();
}
// A save the browser's storage refused, by the error's name: the save-failure notice's Urdu, which
// says why as the window's does.
EMSCRIPTEN_KEEPALIVE const char* zl_store_failed(const char* error) {
  static std::string out;
  const zl::StoreFailure why =
      app ? app->services().storeRefused(error ? error : "") : zl::StoreFailure::Other;
  out = zl::saveFailedNotice(why).urduMessage;
  return out.c_str();
}

// The page's texts and buttons, for the screen reader's copy of the page.
EMSCRIPTEN_KEEPALIVE const char* zl_page_mirror() {
  static std::string out;
  out = app && app->runtime() ? zl::web::pageMirror(*app->runtime()).dump() : "{}";
  return out.c_str();
}
EMSCRIPTEN_KEEPALIVE unsigned long zl_version() {
  return app && app->runtime() ? app->runtime()->version() : 0;
}

// The driver's dump of the whole state, for the page's tests.
EMSCRIPTEN_KEEPALIVE const char* zl_dump() {
  static std::string out;
  if (!app || !app->runtime()) return "{}";
  PageHost host;
  out = zl::dumpState(*app->runtime(), host).dump();
  return out.c_str();
}

// The stage as the driver's `shot` writes it, for comparing the page with the native build.
EMSCRIPTEN_KEEPALIVE int zl_shot(const char* path) {
  if (!app || !app->runtime() || !path) return 0;
  return zl::writePng(app->runtime()->capture(), path) ? 1 : 0;
}

// Bytes the module's allocator holds, for the memory measure.
EMSCRIPTEN_KEEPALIVE double zl_heap_used() { return static_cast<double>(mallinfo().uordblks); }

int main() { return 0; }

}  // extern "C"
