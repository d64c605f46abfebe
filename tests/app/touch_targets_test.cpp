// Every control of the real bundle, on every screen and page it stands on, is big enough for a
// thumb (100 stage units on its shorter side: 48 CSS px on a 360-px phone), no control's grown
// hit area takes a tap aimed at another control's drawing, and no label's ink runs off the
// drawing it is written on (Nastaliq stands far above and below its line).

#include <algorithm>
#include <map>
#include <set>

#include "runtime/text/text_engine.h"
#include "runtime/text/text_layout.h"
#include "tests/app/app_fixture.h"
#include "tests/app/store_build.h"

namespace zl {
namespace {

using test::App;

constexpr double kMinSide = 100;
// Where the hit areas of the bookmark row begin; the bar lies below it.
constexpr double kControlBandTop = 1129;

bool isControl(const DisplayObject* o) {
  return o->kind() == DisplayKind::Button || o->hasListener(ev::Click) || o->hasListener(ev::Tap) ||
         o->hasListener(ev::PointerDown);
}

bool shownOnStage(const DisplayObject* o) {
  for (; o; o = o->parent())
    if (!o->visible()) return false;
  return true;
}

std::string pathOf(const DisplayObject* o) {
  std::string out;
  for (; o && o->parent() && o != o->runtime().root(); o = o->parent())
    out = o->pathName() + (out.empty() ? "" : "." + out);
  return out;
}

Rect toStage(const DisplayObject* o, const Rect& local) {
  Point a = o->localToGlobal({local.x, local.y});
  Point b = o->localToGlobal({local.x + local.width, local.y + local.height});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

Rect hitArea(const DisplayObject* o) {
  if (o->kind() == DisplayKind::Button)
    return toStage(o, static_cast<const Button*>(o)->hitBounds());
  return o->boundsIn(nullptr);
}

// What the eye sees of a control: its drawings without the see-through pads that only widen
// where it can be hit.
Rect drawnArea(const DisplayObject* o) {
  if (!o->visible()) return {};
  if (o->kind() == DisplayKind::Shape) {
    const auto& rects = static_cast<const Shape*>(o)->def().rects;
    bool seen = std::any_of(rects.begin(), rects.end(), [](const ShapeRect& r) {
      return (r.fill >> 24) != 0 || ((r.stroke >> 24) != 0 && r.strokeWidth > 0);
    });
    return seen ? o->boundsIn(nullptr) : Rect{};
  }
  if (o->children().empty()) return o->boundsIn(nullptr);
  Rect all;
  for (const auto& c : o->children()) {
    Rect r = drawnArea(c.get());
    if (r.empty()) continue;
    all = all.empty() ? r : all.united(r);
  }
  return all;
}

const DisplayObject* controlAt(const DisplayObject* o) {
  for (; o; o = o->parent())
    if (isControl(o)) return o;
  return nullptr;
}

bool within(const DisplayObject* inner, const DisplayObject* outer) {
  for (; inner; inner = inner->parent())
    if (inner == outer) return true;
  return false;
}

// Whether the branch that takes the tap draws over the point: the taker itself or what holds it
// (a window, a screen), short of what it shares with the control it covers.
bool coveredBy(const DisplayObject* taker, const DisplayObject* under, Point at) {
  for (const DisplayObject* o = taker; o && !within(under, o); o = o->parent())
    if (drawnArea(o).contains(at)) return true;
  return false;
}

bool inside(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y &&
         inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

// The smallest drawn shape of a control that holds the point: what a label there is written on.
Rect backingAt(const DisplayObject* o, Point at) {
  Rect best;
  if (!o->visible()) return best;
  if (o->kind() == DisplayKind::Shape) {
    Rect r = drawnArea(o);
    return r.contains(at) ? r : Rect{};
  }
  for (const auto& c : o->children()) {
    Rect r = backingAt(c.get(), at);
    if (!r.empty() && (best.empty() || r.width * r.height < best.width * best.height)) best = r;
  }
  return best;
}

void textsIn(const DisplayObject* o, std::vector<const TextField*>& out) {
  if (!o->visible()) return;
  if (o->kind() == DisplayKind::Text) out.push_back(static_cast<const TextField*>(o));
  for (const auto& c : o->children()) textsIn(c.get(), out);
}

std::string rectText(const Rect& r) {
  return std::to_string(int(r.x)) + "," + std::to_string(int(r.y)) + " " +
         std::to_string(int(r.width)) + "x" + std::to_string(int(r.height));
}

struct Survey {
  std::map<std::string, std::string> small;    // control -> its size and where it was seen
  std::map<std::string, std::string> stolen;   // control -> which neighbour takes its taps
  std::map<std::string, std::string> spilled;  // label -> where its ink leaves its drawing
  std::set<std::string> seen;
  // Lays labels out as the window draws them; a headless run has no engine of its own.
  TextEngine text{std::string(ZL_BUNDLE) + "/fonts"};

  static bool holdsControl(const DisplayObject* o) {
    for (const auto& c : o->children())
      if (c->visible() && (isControl(c.get()) || holdsControl(c.get()))) return true;
    return false;
  }

  // A label's ink on the stage must lie on the shape it is written on, if it is written on one.
  // Labels are a control's own: one that holds other controls (a page, a strip, a screen) is a
  // surface, whose texts are the page's and are checked where they are read.
  void lookAtLabels(const DisplayObject* control, const std::string& where) {
    if (holdsControl(control)) return;
    std::vector<const TextField*> texts;
    textsIn(control, texts);
    for (const TextField* t : texts) {
      if (t->text().empty()) continue;
      const Rect ink = toStage(t, text.layout(t->def(), t->text()).ink);
      if (ink.empty()) continue;
      const Rect on = backingAt(control, {ink.x + ink.width / 2, ink.y + ink.height / 2});
      constexpr double kSlack = 0.5;  // antialiasing on the shape's edge
      if (on.empty() || inside(ink, {on.x - kSlack, on.y - kSlack, on.width + 2 * kSlack,
                                     on.height + 2 * kSlack}))
        continue;
      spilled.emplace(pathOf(t) + " \"" + t->text() + "\"",
                      "ink " + rectText(ink) + " on " + rectText(on) + " on " + where);
    }
  }

  void collect(const DisplayObject* o, std::vector<const DisplayObject*>& out) {
    if (!o->visible()) return;
    if (isControl(o) && o->parent()) out.push_back(o);
    for (const auto& c : o->children()) collect(c.get(), out);
  }

  // Rows packed closer than a thumb (the lines of a recitation, the chapters of a menu) share
  // the room between them: such a control is hit up to its neighbour's hit area.
  static bool abuts(const Rect& a, const Rect& b, bool acrossY) {
    auto touch = [](double p, double q) { return std::abs(p - q) < 0.01; };
    if (acrossY)
      return a.x < b.x + b.width && b.x < a.x + a.width &&
             (touch(a.y + a.height, b.y) || touch(b.y + b.height, a.y));
    return a.y < b.y + b.height && b.y < a.y + a.height &&
           (touch(a.x + a.width, b.x) || touch(b.x + b.width, a.x));
  }

  void look(App& app, const std::string& where) {
    std::vector<const DisplayObject*> controls;
    collect(app.rt->root(), controls);
    std::vector<Rect> hits;
    for (const DisplayObject* c : controls) hits.push_back(hitArea(c));
    for (size_t i = 0; i < controls.size(); ++i) {
      const DisplayObject* c = controls[i];
      const Rect hit = hits[i];
      if (hit.empty()) continue;  // nothing there to tap (an empty list)
      const std::string name = pathOf(c) + " (" + c->className() + ")";
      seen.insert(name);
      const bool acrossY = hit.height < hit.width;
      if (std::min(hit.width, hit.height) < kMinSide - 1e-6) {
        bool packed = false;
        for (size_t j = 0; j < hits.size() && !packed; ++j)
          packed = j != i && abuts(hit, hits[j], acrossY);
        if (!packed)
          small.emplace(name, std::to_string(hit.width) + " x " + std::to_string(hit.height) +
                                  " on " + where);
      }
      const Rect drawn = drawnArea(c);
      if (drawn.empty() || !shownOnStage(c)) continue;
      lookAtLabels(c, where);
      // Points across the whole drawing, to within a tenth of its edges.
      for (auto [fx, fy] : {std::pair{0.5, 0.5},
                            {0.1, 0.1},
                            {0.5, 0.1},
                            {0.9, 0.1},
                            {0.1, 0.5},
                            {0.9, 0.5},
                            {0.1, 0.9},
                            {0.5, 0.9},
                            {0.9, 0.9}}) {
        const Point at{drawn.x + drawn.width * fx, drawn.y + drawn.height * fy};
        if (at.x < 0 || at.y < 0 || at.x >= 750 || at.y >= 1334) continue;
        const DisplayObject* taker = controlAt(app.rt->hitTest(at.x, at.y));
        if (!taker || within(taker, c) || within(c, taker)) continue;
        // Under something drawn on top of it (a window, the credits): covered, not stolen.
        if (coveredBy(taker, c, at)) continue;
        // A page's content under the band of page controls at the bottom is reached by
        // scrolling it up, not through the band.
        if (at.y >= kControlBandTop && within(c, app.at("mcCon.clip")) &&
            !within(taker, app.at("mcCon.clip")))
          continue;
        // A surface (a page, a background) under a control standing on it.
        if (inside(hitArea(taker), drawn)) continue;
        stolen.emplace(name, pathOf(taker) + " at " + std::to_string(int(at.x)) + "," +
                                 std::to_string(int(at.y)) + " on " + where);
      }
    }
  }

  std::string report(const std::map<std::string, std::string>& m) const {
    std::string out;
    for (const auto& [k, v] : m) out += "  " + k + ": " + v + "\n";
    return out;
  }
};

App bundleBuild(bool store) {
  return App(test::bundleDocument(), appClasses(), test::bundleForBuild(ZL_BUNDLE, store));
}

void surveyBook(App& app, Survey& s, const std::string& build) {
  app.openBook();
  for (int page = 1; page <= app.book()->totalFrames(); ++page) {
    app.turnTo(page);
    app.run("wait 120\n");  // the delayed wiring of the page and its clips
    s.look(app, build + " page " + std::to_string(page));
  }
}

TEST(TouchTargets, EveryControlOnEveryScreenIsAThumbWideKeepsItsOwnTapsAndHoldsItsLabels) {
  Survey s;
  {
    App app = bundleBuild(true);
    app.rt->setTextEngine(&s.text);  // measured as the window does: the strip sizes its items
    for (const char* label : {"start", "play"}) {
      app.root().gotoAndStop(label);
      app.run("wait 200\n");
      s.look(app, label);
    }
    surveyBook(app, s, "store build");
    // The list window with rows, the page dialog and the credits screen.
    app.turnTo(12);
    app.run("wait 1000\ntap mcCon.mcBookMe.mcBookMark\nwait 1000\n");
    app.turnTo(3);
    app.run(
        "wait 1000\ntap mcCon.mcBookMe.mcBookMark\nwait 1000\ntap mcCon.mcBookMe.btnBookmarks\n");
    s.look(app, "the bookmark list");
    app.run("tap mcCon.mcBookMe.btnBookmarks\ntap btnPage\nwait 100\n");
    s.look(app, "the page dialog");
    app.run(
        "tap 375 150\nwait 100\ntap mcHelp.btnHelp\nwait 700\n");  // around the dialog: closes it
    s.look(app, "the credits");
  }
  {
    App app = bundleBuild(false);
    app.rt->setTextEngine(&s.text);  // measured as the window does: the strip sizes its items
    surveyBook(app, s, "other build");
    app.run("tap mcCon.btnPaypal\nwait 100\n");
    s.look(app, "the payment form");
    app.turnTo(176);
    app.turnTo(177);
    app.run("wait 120\ntap mcCon.btnBankTransfer\nwait 100\n");
    s.look(app, "the bank details");
  }
  // The survey must have reached the controls it is about.
  for (const char* must : {"btnNext (NextButton)", "mcCon.mcBookMe.mcBookMark (BookMarker)",
                           "mcHelp.btnHelp (HelpButton)",
                           "CreditsScreen.mcChannelLink.btnChannel (mcChannelLink_Face)",
                           "mcPlay.btnPlay (StartButton)"})
    EXPECT_TRUE(s.seen.count(must)) << must;
  EXPECT_TRUE(s.small.empty()) << "controls under " << kMinSide << " units on a side:\n"
                               << s.report(s.small);
  EXPECT_TRUE(s.stolen.empty()) << "taps on these controls' drawings go to a neighbour:\n"
                                << s.report(s.stolen);
  EXPECT_TRUE(s.spilled.empty()) << "these labels run off what they are written on:\n"
                                 << s.report(s.spilled);
}

}  // namespace
}  // namespace zl
