// The page as a reader sees it on the real bundle: the text in its viewport between the page's
// header and the controls' band, no control over it at any scroll position, the cue while more
// follows, and the wheel and the keys scrolling and turning the pages.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/app/app_fixture.h"

namespace zl {
namespace {

using test::App;

void collectTexts(const DisplayObject& o, std::vector<const TextField*>& out) {
  if (!o.visible()) return;
  if (o.kind() == DisplayKind::Text) out.push_back(static_cast<const TextField*>(&o));
  for (const auto& c : o.children()) collectTexts(*c, out);
}

struct Control {
  std::string name;
  Rect bounds;
};

// Everything a reader can press on "main" besides the page: the root's controls, the bookmark
// row, and what the page shown places in the book (the in-clip player, a title's Play, buttons).
std::vector<Control> controls(App& app) {
  std::vector<Control> out;
  auto add = [&](const DisplayObject* o, const std::string& name) {
    if (o && o->visibleOnStage()) out.push_back({name, o->boundsIn(nullptr)});
  };
  for (const auto& c : app.root().children()) {
    const std::string& n = c->name();
    if (n == "mcCon" || n == "mcPageDialog" || n == "mcTopBorder") continue;
    if (c->kind() == DisplayKind::Container) continue;  // the touch tool: it draws nothing
    add(c.get(), n.empty() ? "(root shape)" : n);
  }
  add(app.at("mcCon.mcBookMe.mcBookMark"), "mcBookMark");
  add(app.at("mcCon.mcBookMe.btnBookmarks"), "btnBookmarks");
  for (const char* slot : {"mcSound1", "mcSound2"})
    add(app.at(std::string("mcCon.") + slot + ".mcPlayer"), std::string(slot) + ".mcPlayer");
  add(app.at("mcCon.mcTitle.btnPlay"), "mcTitle.btnPlay");
  for (const auto& c : app.book()->children())
    if (c->kind() == DisplayKind::Button) add(c.get(), c->name());
  return out;
}

bool overlap(const Rect& a, const Rect& b) {
  constexpr double kSlack = 0.5;  // edges that touch do not cover
  return a.x + kSlack < b.x + b.width && b.x + kSlack < a.x + a.width &&
         a.y + kSlack < b.y + b.height && b.y + kSlack < a.y + a.height;
}

TEST(ReadingView, NoControlMeetsTheTextOfAnyPageAtItsTopMiddleOrEnd) {
  App app = App::bundle();
  app.openBook();
  const double bandTop = app.at("mcCon.mcBand")->y();
  int scrolled = 0;
  for (int page = 1; page <= app.book()->totalFrames(); ++page) {
    app.turnTo(page);
    app.run("wait 100\n");  // the scroller is armed 50 ms after the entry
    DisplayObject* content = app.at("mcCon.clip");
    ASSERT_NE(content, nullptr) << page;
    const DisplayObject* head = app.at("mcCon.mcHead");
    const double headBottom = head ? head->boundsIn(nullptr).y + head->boundsIn(nullptr).height : 0;
    KineticScroller* scroller = app.book()->_scroller.kinetic();
    const bool scrolls = scroller && scroller->content() == content && scroller->overflow() > 0;
    if (scrolls) ++scrolled;
    const std::vector<Control> shown = controls(app);
    for (double percent : {0.0, 50.0, 100.0}) {
      if (percent > 0 && !scrolls) break;
      if (scrolls) {
        scroller->setPosition(percent);
        app.run("wait 1000\n");
      }
      SCOPED_TRACE("page " + std::to_string(page) + " at " + std::to_string(percent) + " %");
      std::vector<const TextField*> texts;
      collectTexts(*content, texts);
      ASSERT_FALSE(texts.empty());
      double highest = 1e9, lowest = -1e9;
      for (const TextField* t : texts) {
        Rect r = t->boundsIn(nullptr);
        highest = std::min(highest, r.y);
        lowest = std::max(lowest, r.y + r.height);
        // What of it the viewport shows: the header and the band are drawn over the rest.
        const double top = std::max(r.y, headBottom), bottom = std::min(r.y + r.height, bandTop);
        if (bottom <= top) continue;
        const Rect seen{r.x, top, r.width, bottom - top};
        for (const Control& c : shown)
          EXPECT_FALSE(overlap(seen, c.bounds)) << c.name << " over the text " << t->text();
      }
      // Every line can be read at one position or another: the first below the header at the
      // top, the last above the band at the end.
      if (percent == 0) {
        EXPECT_GE(highest, headBottom - 0.5);
      }
      if (percent == 100 || !scrolls) {
        EXPECT_LE(lowest, bandTop + 0.5);
      }
    }
  }
  EXPECT_GT(scrolled, 100) << "most pages of the book are long enough to scroll";
}

// Page 110 is long; 111 follows it; 17 is a still page.
struct Reader {
  App app = App::bundle();
  Reader() {
    app.openBook();
    turnTo(110);
  }
  void turnTo(int page) {
    app.turnTo(page);
    app.run("wait 100\n");
  }
  void key(Key k) {
    app.rt->keyDown(k);
    app.run("wait 700\n");
  }
  void wheel(double notches) {
    app.rt->wheel(375, 600, notches);
    app.run("wait 700\n");
  }
  double y() { return app.at("mcCon.clip")->y(); }
  double end() { return -app.book()->_scroller.kinetic()->overflow(); }
  bool cue() { return app.shown("mcCon.mcMore"); }
};

TEST(ReadingView, TheWheelAndTheArrowsScrollALongPageWithinItsEnds) {
  Reader r;
  ASSERT_LT(r.end(), -1000);
  EXPECT_TRUE(r.cue()) << "more follows below the top of a long page";
  r.key(Key::Down);
  const double line = -r.y();
  EXPECT_GT(line, 50);
  r.key(Key::Down);
  EXPECT_DOUBLE_EQ(r.y(), -2 * line);
  r.key(Key::Up);
  EXPECT_DOUBLE_EQ(r.y(), -line);
  r.wheel(2);
  EXPECT_DOUBLE_EQ(r.y(), -3 * line) << "a notch of the wheel is an arrow's step";
  r.wheel(-10);
  EXPECT_DOUBLE_EQ(r.y(), 0) << "only to the top";
  r.key(Key::Up);
  EXPECT_EQ(r.app.page(), 110) << "an arrow at the top turns no page";
  r.wheel(100);
  EXPECT_DOUBLE_EQ(r.y(), r.end()) << "only to the end";
  EXPECT_FALSE(r.cue()) << "nothing more below the end";
  r.wheel(3);
  r.key(Key::Down);
  EXPECT_EQ(r.app.page(), 110) << "the wheel and an arrow at the end turn no page";
}

TEST(ReadingView, PageKeysScrollToTheEndThenTurnAndTheSideArrowsTurn) {
  Reader r;
  int presses = 0;
  while (r.y() > r.end() + 0.5 && presses < 40) {
    const double before = r.y();
    r.key(Key::PageDown);
    ++presses;
    ASSERT_LT(r.y(), before);
    // A screenful less a line: the line at the band's edge is shown again at the top.
    if (r.y() > r.end() + 0.5) {
      EXPECT_LT(before - r.y(), r.app.at("mcCon.mcBand")->y());
    }
  }
  EXPECT_GT(presses, 1);
  EXPECT_EQ(r.app.page(), 110) << "Page Down scrolls before it turns";
  r.key(Key::PageDown);
  EXPECT_EQ(r.app.page(), 111) << "at the end it turns to the next page";
  EXPECT_DOUBLE_EQ(r.y(), 0);
  r.key(Key::PageUp);
  EXPECT_EQ(r.app.page(), 110) << "at the top Page Up turns back";

  r.key(Key::Left);
  EXPECT_EQ(r.app.page(), 111) << "Left is Next: the book reads from right to left";
  r.key(Key::Right);
  EXPECT_EQ(r.app.page(), 110);
  r.turnTo(17);
  r.key(Key::PageDown);
  EXPECT_EQ(r.app.page(), 18) << "a page that does not scroll turns at once";
  EXPECT_FALSE(r.cue());
}

TEST(ReadingView, KeysAndTheWheelLeaveThePageAloneWhileSomethingIsOpenOverIt) {
  struct Case {
    const char* what;
    const char* open;
  };
  for (const Case& c : {Case{"the page dialog", "tap btnPage\nwait 100\n"},
                        Case{"the bookmark list", "tap mcCon.mcBookMe.btnBookmarks\nwait 300\n"},
                        Case{"the credits screen", "tap mcHelp.btnHelp\nwait 1000\n"}}) {
    Reader r;
    r.app.run(c.open);
    r.key(Key::Left);
    r.key(Key::PageDown);
    r.key(Key::Down);
    r.wheel(3);
    EXPECT_EQ(r.app.page(), 110) << c.what;
    EXPECT_DOUBLE_EQ(r.y(), 0) << c.what;
  }
}

}  // namespace
}  // namespace zl
