/*
 * Answers questions about the stage by walking its visible objects afresh on each call; nothing is
 * kept between calls. WebApp asks for the wanted pictures after a frame, when the runtime's
 * version or the scale has changed, and queues those it lacks. When one arrives, the on-show test
 * decides whether the canvas is redrawn. Both build the twice-size name with the same helper, so a
 * render that was asked for is recognised on arrival.
 */
#include "platform/web/page_view.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "runtime/display/clip.h"
#include "runtime/display/elements.h"
#include "runtime/display/frame_contents.h"

namespace zl::web {

namespace {

using nlohmann::json;

// A clip of at least this many frames that stands still is a sequence of pages.
constexpr int kPagedFrames = 3;

// Calls `fn` on a parent before its children. An invisible object ends the walk there, so its
// whole subtree is left out even where the children are visible themselves.
void visit(DisplayObject& o, const std::function<void(DisplayObject&)>& fn) {
  if (!o.visible()) return;
  fn(o);
  for (const auto& c : o.children()) visit(*c, fn);
}

std::string twiceSize(const std::string& file) {
  const size_t dot = file.rfind('.');
  if (dot == std::string::npos || file.find('/', dot) != std::string::npos) return {};
  return file.substr(0, dot) + "@2x" + file.substr(dot);
}

json box(const DisplayObject& o) {
  const Rect r = o.boundsIn(nullptr);
  return {r.x, r.y, r.width, r.height};
}

const char* language(const std::string& font) {
  if (font == "amiri" || font == "naskh") return "ar";
  if (font == "latin") return "en";
  return "ur";
}

}  // namespace

std::vector<std::string> picturesWanted(Runtime& rt, double pixelsPerUnit) {
  std::vector<std::string> shown, next;
  visit(rt.stage(), [&](DisplayObject& o) {
    if (auto* b = dynamic_cast<Bitmap*>(&o)) shown.push_back(b->def().file);
    auto* c = dynamic_cast<Clip*>(&o);
    if (!c || c->isPlaying() || c->totalFrames() < kPagedFrames) return;
    StagePlace at;
    if (!stagePlaceOf(*c, at)) return;
    // The next frame goes before the previous one, so it is asked for first. Frames count from 1:
    // on frame 1 of 5 only frame 2 is listed.
    for (int f : {c->currentFrame() + 1, c->currentFrame() - 1}) {
      if (f < 1 || f > c->totalFrames()) continue;
      for (const ShownBitmap& b : frameContents(rt.document(), c->symbol(), f, at).bitmaps)
        next.push_back(b.def->file);
    }
  });
  std::vector<std::string> out;
  std::set<std::string> seen;
  for (const auto* list : {&shown, &next}) {
    for (const std::string& f : *list) {
      if (seen.insert(f).second) out.push_back(f);
      const std::string hi = pixelsPerUnit > 1 ? twiceSize(f) : std::string();
      if (!hi.empty() && seen.insert(hi).second) out.push_back(hi);
    }
  }
  return out;
}

bool pictureOnShow(Runtime& rt, const std::string& file) {
  bool shown = false;
  visit(rt.stage(), [&](DisplayObject& o) {
    if (auto* b = dynamic_cast<Bitmap*>(&o))
      shown = shown || b->def().file == file || twiceSize(b->def().file) == file;
  });
  return shown;
}

json pageMirror(Runtime& rt) {
  struct Item {
    double y, x;
    json value;
  };
  std::vector<Item> texts;
  json buttons = json::array();
  visit(rt.stage(), [&](DisplayObject& o) {
    if (auto* t = dynamic_cast<TextField*>(&o)) {
      // Returning here skips only this field; the walk goes on to the other objects.
      if (t->text().empty() || t->isInput()) return;
      const Rect r = o.boundsIn(nullptr);
      texts.push_back({r.y,
                       r.x,
                       {{"name", o.name()},
                        {"text", t->text()},
                        {"lang", language(t->def().font)},
                        {"box", box(o)}}});
      if (t->band()) texts.back().value["marked"] = true;  // the line being recited
    } else if (dynamic_cast<Button*>(&o) && !o.name().empty()) {
      buttons.push_back({{"name", o.name()}, {"box", box(o)}});
    }
  });
  // Top to bottom; a line's pieces right to left, as Urdu reads.
  std::stable_sort(texts.begin(), texts.end(), [](const Item& a, const Item& b) {
    if (std::abs(a.y - b.y) > 8) return a.y < b.y;
    return a.x > b.x;
  });
  json out = {{"texts", json::array()}, {"buttons", std::move(buttons)}};
  for (Item& t : texts) out["texts"].push_back(std::move(t.value));
  return out;
}

}  // namespace zl::web
