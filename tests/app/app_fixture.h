#pragma once
// Runs the application in-process on the headless platform: on the real bundle, or on a small
// book of our own that holds every kind of slot the real one may lack.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/app_classes.h"
#include "app/driver.h"
#include "app/dump.h"
#include "audio/narration_clip.h"
#include "book/mc_con_18.h"
#include "host/const.h"
#include "shell/zelvaro.h"
#include "tests/support/fixture.h"

namespace zl::test {

// A root with the real screens and a 177-page book: pages 1-3 hold all four slots, 4 a narration
// clip and 5 a list narration clip, 6 to 8 and the still page 28 long contents, 27 a content-slot
// page with both narrations, 177 the donation buttons. Unlike the real layout, the controls lie
// above the page dialog and what the wiring hides or writes starts out shown or blank, so the
// wiring shows.
inline const char* kMiniBook = R"({
  "stage": {"width": 750, "height": 1334}, "frameRate": 24, "root": "Zelvaro",
  "sounds": {"title": {"file": "audio/title.opus", "seconds": 3.0}},
  "symbols": [
    {"class": "Zelvaro", "kind": "clip", "frames": 11, "labels": {"start": 5, "play": 8, "main": 11},
     "stops": [1, 5, 8, 11], "placements": [
       {"name": "mcAbhi", "symbol": "Anim", "first": 1, "last": 4},
       {"name": "mcPlay", "symbol": "mcPlay_2", "first": 1, "last": 10, "x": 175, "y": 1100},
       {"name": "mcCon", "symbol": "mcCon_18", "first": 11, "last": 11},
       {"name": "mcPageDialog", "symbol": "mcPageDialog_1045", "first": 11, "last": 11},
       {"name": "btnBack", "symbol": "Btn", "first": 11, "last": 11, "x": 0, "y": 1240},
       {"name": "btnNext", "symbol": "Btn", "first": 11, "last": 11, "x": 100, "y": 1240},
       {"name": "btnPause", "symbol": "PauseClip", "first": 11, "last": 11, "x": 200, "y": 1240},
       {"name": "btnPlay", "symbol": "Btn", "first": 11, "last": 11, "x": 300, "y": 1240},
       {"name": "txtPage", "symbol": "PageText", "first": 11, "last": 11, "x": 400, "y": 1240},
       {"name": "btnPage", "symbol": "Btn", "first": 11, "last": 11, "x": 400, "y": 1240},
       {"name": "btnPrev", "symbol": "Btn", "first": 11, "last": 11, "x": 600, "y": 1240}]},
    {"class": "Anim", "kind": "clip", "frames": 10, "stops": [1, 10], "placements": [{"symbol": "Box"}]},
    {"class": "mcPlay_2", "kind": "clip", "placements": [{"name": "btnPlay", "symbol": "Btn"}]},
    {"class": "Btn", "kind": "button", "up": [{"symbol": "Box"}]},
    {"class": "PauseClip", "kind": "clip", "placements": [{"symbol": "Box"}]},
    {"class": "PageText", "kind": "text", "width": 100, "height": 50, "text": "--"},
    {"class": "mcPageDialog_1045", "kind": "clip", "placements": [
       {"name": "mcPopBg", "symbol": "Backdrop"},
       {"name": "txtPage", "symbol": "PageInput", "x": 200, "y": 500},
       {"name": "txtMax", "symbol": "PageText", "x": 400, "y": 500},
       {"name": "btnGo", "symbol": "Btn", "x": 300, "y": 700}]},
    {"class": "Backdrop", "kind": "clip", "placements": [{"symbol": "Screen"}]},
    {"class": "PageInput", "kind": "text", "width": 150, "height": 60, "input": true, "text": ""},
    {"class": "mcCon_18", "kind": "clip", "frames": 177, "placements": [
       {"name": "clip", "symbol": "ShortVoiced", "first": 1, "last": 3},
       {"name": "clip", "symbol": "Short", "first": 4, "last": 5},
       {"name": "clip", "symbol": "Long", "first": 6, "last": 6},
       {"name": "clip", "symbol": "Long", "first": 7, "last": 7},
       {"name": "clip", "symbol": "Long", "first": 8, "last": 8},
       {"name": "clip", "symbol": "Short", "first": 9, "last": 26},
       {"name": "clip", "symbol": "ShortVoiced", "first": 27, "last": 27},
       {"name": "clip", "symbol": "Long", "first": 28, "last": 28},
       {"name": "clip", "symbol": "Short", "first": 29, "last": 177},
       {"name": "mcSound0", "symbol": "Voice", "first": 1, "last": 3},
       {"name": "mcSound1", "symbol": "Voice", "first": 1, "last": 3},
       {"name": "mcSound2", "symbol": "Voice", "first": 1, "last": 3},
       {"name": "mcSound0", "symbol": "Narr", "first": 4, "last": 4},
       {"name": "mcSound0", "symbol": "ListNarr", "first": 5, "last": 5},
       {"name": "mcSound0", "symbol": "Voice", "first": 27, "last": 27},
       {"name": "btnPaypal", "symbol": "Btn", "first": 177, "last": 177, "x": 100, "y": 300},
       {"name": "btnBankTransfer", "symbol": "Btn", "first": 177, "last": 177, "x": 300, "y": 300},
       {"name": "mcPopup", "symbol": "PauseClip", "first": 177, "last": 177, "visible": false},
       {"name": "mcPopup2", "symbol": "PauseClip", "first": 177, "last": 177, "visible": false},
       {"name": "mcBookMe", "symbol": "Marks", "first": 1, "last": 177}]},
    {"class": "Marks", "kind": "clip", "placements": [{"name": "mcWinBookList", "symbol": "PauseClip"}]},
    {"class": "Short", "kind": "clip", "placements": [{"symbol": "Screen"}]},
    {"class": "ShortVoiced", "kind": "clip", "placements": [{"symbol": "Screen"}, {"name": "mcSound0", "symbol": "Voice"}]},
    {"class": "Long", "kind": "clip", "placements": [{"symbol": "Tall"}]},
    {"class": "Voice", "kind": "clip", "frames": 48, "labels": {"s": 48},
     "stream": {"file": "audio/voice.opus", "seconds": 2.0}},
    {"class": "Narr", "kind": "clip", "frames": 21, "labels": {"s": 21}, "stops": [21],
     "stream": {"file": "audio/narr.opus", "seconds": 0.875}},
    {"class": "ListNarr", "kind": "clip", "frames": 12, "stops": [12],
     "stream": {"file": "audio/list.opus", "seconds": 0.5}},
    {"class": "Box", "kind": "shape", "rects": [{"x": 0, "y": 0, "width": 90, "height": 90}]},
    {"class": "Screen", "kind": "shape", "rects": [{"x": 0, "y": 0, "width": 750, "height": 1334}]},
    {"class": "Tall", "kind": "shape", "rects": [{"x": 0, "y": 0, "width": 750, "height": 3334}]}
  ]})";

// The fixture's narrations: Play frame 6, end frame 20, resting on "s" (21); a list clip
// showing Play at 5 and stopping at its last frame, 12.
inline const NarrationRow kMiniNarration{"Narr", NarrationFamily::Narration, 4, "mcSound0", 6, 20};
inline const NarrationRow kMiniList{"ListNarr", NarrationFamily::List, 5, "mcSound0", 5, 0};

inline ClassRegistry miniClasses(
    const std::shared_ptr<HostLink>& link = std::make_shared<HostLink>()) {
  ClassRegistry reg = appClasses(link);
  reg.add("Narr", [link](Runtime& rt, const SymbolDef& s) {
    return std::make_unique<NarrationClip>(rt, s, link->state(rt), kMiniNarration);
  });
  reg.add("ListNarr", [link](Runtime& rt, const SymbolDef& s) {
    return std::make_unique<ListNarrationClip>(rt, s, link->state(rt), kMiniList);
  });
  return reg;
}

inline const Document& bundleDocument() {
  static const Document doc = loadDocumentFile(std::string(ZL_BUNDLE) + "/document.json");
  return doc;
}

// One run of the application, started as main() starts it.
struct App {
  // An empty dataDir: a fresh folder of its own.
  explicit App(Document doc, ClassRegistry reg = appClasses(), std::string install = ZL_BUNDLE,
               const std::string& dataDir = "")
      : platform(dataDir.empty() ? freshDir("app") : dataDir, install) {
    rt = std::make_unique<Runtime>(std::move(doc), std::move(reg), platform.services());
    platform.attach(rt.get());
    rt->start();
  }
  static App bundle() { return App(bundleDocument()); }
  // The real bundle keeping its store in dataDir, as a restart with the same data folder does.
  static App bundleIn(const std::string& dataDir) {
    return App(bundleDocument(), appClasses(), ZL_BUNDLE, dataDir);
  }
  static App mini() { return App(parseDocument(kMiniBook), miniClasses(), ZL_FIXTURES); }

  // Runs driver commands; a bad line fails the test. Returns what the commands printed.
  std::string run(const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out, err;
    int status = runScript(in, *rt, platform, out, err);
    EXPECT_EQ(status, 0) << script << "\n" << err.str();
    return out.str();
  }
  nlohmann::json dump() { return nlohmann::json::parse(run("dump\n")); }

  Zelvaro& root() { return *static_cast<Zelvaro*>(rt->root()); }
  AppState& state() { return root().state(); }
  mcCon_18* book() { return dynamic_cast<mcCon_18*>(root().child("mcCon")); }
  template <class T = DisplayObject>
  T* at(const std::string& path) {
    return dynamic_cast<T*>(rt->root()->find(path));
  }
  int page() { return book() ? book()->currentFrame() : 0; }
  std::string pageText() {
    auto* t = at<TextField>("txtPage");
    return t ? t->text() : "";
  }
  bool shown(const std::string& path) {
    DisplayObject* o = at(path);
    return o && o->visible();
  }
  // Into the book, with its controls wired.
  void openBook() { run("tap mcPlay.btnPlay\nwait 60\n"); }
  void turnTo(int page) { root().turnBookTo(page); }

  HeadlessPlatform platform;
  std::unique_ptr<Runtime> rt;
};

}  // namespace zl::test
