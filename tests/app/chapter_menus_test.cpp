// The chapter menus on the real bundle: every button opens its chapter's first page; the index
// answers a touch end and ignores one that ended a scroll.

#include "book/chapter_menu.h"
#include "book/menu_table.h"
#include "tests/app/app_fixture.h"

namespace zl {
namespace {

using test::App;

// Gives "x y" in stage coordinates, ready to follow press or release in a command: an object at
// 100, 40 that is 20 wide and high gives 110 and 50. The object must exist, as it is used without
// a check.
std::string centre(DisplayObject* o) {
  Rect b = o->boundsIn(nullptr);
  return std::to_string(b.x + b.width / 2) + " " + std::to_string(b.y + b.height / 2);
}

// A row below the viewport is scrolled into it first, as a reader would.
void showInViewport(App& app, const std::string& path) {
  const Rect shown = app.at(path)->boundsIn(nullptr);
  const double top = app.at("mcCon.mcHead")->boundsIn(nullptr).height + 20;
  const double bottom = app.at("mcCon.mcBand")->y() - 20;
  if (shown.y >= top && shown.y + shown.height <= bottom) return;
  DisplayObject* content = app.at("mcCon.clip");
  content->setY(content->y() + (top + bottom) / 2 - (shown.y + shown.height / 2));
}

// The container's name differs between menus, so it is taken from the table row.
std::string holderPath(const MenuRow& row) { return std::string("mcCon.clip.") + row.container; }

TEST(ChapterMenus, EveryButtonOfEveryMenuOpensTheFirstPageOfItsChapter) {
  App app = App::bundle();
  app.openBook();
  ASSERT_EQ(menuTable().size(), 5u);
  int buttons = 0;
  for (const MenuRow& row : menuTable()) {
    app.turnTo(row.page);
    ASSERT_TRUE(dynamic_cast<ChapterMenu*>(app.at("mcCon.clip"))) << row.className;
    std::vector<std::string> names;
    for (const auto& c : app.at(holderPath(row))->children()) names.push_back(c->name());
    ASSERT_FALSE(names.empty()) << row.className;
    for (const std::string& name : names) {
      app.turnTo(row.page);
      app.run("wait 100\n");
      showInViewport(app, holderPath(row) + "." + name);
      app.at("btnPlay")->setVisible(true);
      app.run("tap " + holderPath(row) + "." + name + "\n");
      int first = app.book()->frameOf(std::string("_").append(name.substr(3)));
      EXPECT_EQ(app.page(), first) << row.className << " " << name;
      EXPECT_EQ(app.pageText(), Zelvaro::getPageNumber(first, 177)) << "the controls followed";
      EXPECT_FALSE(app.book()->isPlaying());
      EXPECT_FALSE(app.shown("btnPlay")) << "the jump hides Play, as every move does";
      ++buttons;
    }
  }
  EXPECT_EQ(buttons, 23) << "chapters 2 to 24";
}

TEST(ChapterMenus, TheIndexIgnoresATouchThatEndedAScrollOfMoreThanFive) {
  struct Case {
    int diff;
    bool jumps;
  };
  for (Case c : {Case{0, true}, Case{5, true}, Case{6, false}, Case{40, false}}) {
    App app = App::bundle();
    app.openBook();
    ASSERT_EQ(app.page(), 1);
    // The index is long enough to scroll: the press on it sets the book's stY, and the content
    // then moves by `diff` before the touch ends where it began.
    app.run("wait 100\n");
    const std::string at = centre(app.at("mcCon.clip.mcChaptersBtn.btn4"));
    app.run("press " + at + "\n");
    DisplayObject* content = app.at("mcCon.clip");
    content->setY(content->y() - c.diff);
    ASSERT_EQ(app.book()->getDiff(), c.diff);
    app.run("release " + at + "\n");
    EXPECT_EQ(app.page(), c.jumps ? app.book()->frameOf("_4") : 1) << c.diff;
  }
}

TEST(ChapterMenus, TheIndexAnswersWhereTheTouchEndsWhereverItBegan) {
  App app = App::bundle();
  app.openBook();
  DisplayObject* from = app.at("mcCon.clip.mcChaptersBtn.btn2");
  DisplayObject* to = app.at("mcCon.clip.mcChaptersBtn.btn3");
  app.run("press " + centre(from) + "\nrelease " + centre(to) + "\n");
  EXPECT_EQ(app.page(), app.book()->frameOf("_3"));
}

TEST(ChapterMenus, TapMenusDoNotConsultTheScroll) {
  App app = App::bundle();
  app.openBook();
  app.turnTo(3);
  // A start of 0 with the content at -50 reads as a scroll of 50, far beyond the 5 at which the
  // index would ignore the touch. This menu must jump all the same.
  app.book()->stY = 0;
  app.at("mcCon.clip")->setY(-50);
  ASSERT_GT(app.book()->getDiff(), 5);
  app.run("tap mcCon.clip.btnCon.btn13\n");
  EXPECT_EQ(app.page(), app.book()->frameOf("_13"));
}

TEST(ChapterMenus, AButtonWithoutAChapterLeavesTheBookWhereItIs) {
  App app = App::bundle();
  app.openBook();
  app.turnTo(2);
  // No frame carries the label "_99", so the lookup for this button finds nothing.
  app.at("mcCon.clip.btnCon.btn7")->setName("btn99");
  // A text the controls would not write themselves: any refresh would replace it with the page
  // number.
  app.at<TextField>("txtPage")->setText("--");
  app.run("tap mcCon.clip.btnCon.btn99\n");
  EXPECT_EQ(app.page(), 2);
  EXPECT_EQ(app.pageText(), "--") << "nothing further happens";
}

TEST(ChapterMenus, AJumpToThePageOnShowStaysThereAndStillRefreshesTheControls) {
  App app = App::bundle();
  app.openBook();
  // Chapter 1 begins on page 1, the index's own page.
  app.at("mcCon.clip.mcChaptersBtn.btn2")->setName("btn1");
  // The page does not change here, so the replaced "--" is what shows that the jump still ran the
  // refresh.
  app.at<TextField>("txtPage")->setText("--");
  app.run("tap mcCon.clip.mcChaptersBtn.btn1\n");
  EXPECT_EQ(app.page(), 1);
  EXPECT_EQ(app.pageText(), "01");
  EXPECT_FALSE(app.shown("btnPrev"));
}

TEST(ChapterMenus, AJumpClosesTheBookmarkList) {
  App app = App::bundle();
  app.openBook();
  app.turnTo(4);
  app.run("tap mcCon.mcBookMe.btnBookmarks\n");
  ASSERT_TRUE(app.shown("mcCon.mcBookMe.mcWinBookList"));
  // The window covers the page; the menu's button is still there to be touched by code.
  Event tap(ev::Tap);
  DisplayObject* button = app.at("mcCon.clip.btnCon.btn18");
  ASSERT_TRUE(button);
  // Dispatching straight to the button skips the search for what lies under the finger, which
  // would find the window.
  button->dispatch(tap);
  EXPECT_EQ(app.page(), app.book()->frameOf("_18"));
  EXPECT_FALSE(app.shown("mcCon.mcBookMe.mcWinBookList"));
}

}  // namespace
}  // namespace zl
