// The page controls around the book: previous, next, back, the page number and the page dialog.

#include "tests/app/app_fixture.h"

namespace zl {
namespace {

using test::App;

// The count has no say in the text: page 5 of 1 is still "05" and page 12 of 3 is "12", though
// neither page would exist.
TEST(PageControls, PageTextHasTwoDigitsBelowTenWhateverTheCount) {
  struct Case {
    int page, count;
    const char* text;
  };
  for (Case c : {Case{1, 177, "01"}, Case{9, 177, "09"}, Case{10, 177, "10"}, Case{99, 177, "99"},
                 Case{100, 177, "100"}, Case{177, 177, "177"}, Case{5, 1, "05"}, Case{12, 3, "12"}})
    EXPECT_EQ(Zelvaro::getPageNumber(c.page, c.count), c.text) << c.page;
}

TEST(PageControls, RefreshSetsTheButtonsAndTextByPage) {
  App app = App::mini();
  app.openBook();
  struct Case {
    int page;
    bool prev, next;
    const char* text;
  };
  // The order matters: after 177 has hidden Next, page 1 must show it again, and after page 1 has
  // hidden Previous, page 10 must do the same. A refresh that only hides would fail here.
  for (Case c :
       {Case{2, true, true, "02"}, Case{177, true, false, "177"}, Case{1, false, true, "01"},
        Case{10, true, true, "10"}, Case{176, true, true, "176"}}) {
    app.turnTo(c.page);
    EXPECT_EQ(app.shown("btnPrev"), c.prev) << c.page;
    EXPECT_EQ(app.shown("btnNext"), c.next) << c.page;
    EXPECT_EQ(app.pageText(), c.text);
  }
}

TEST(PageControls, PreviousAndNextStepOnePageAndHideTheEndButtons) {
  App app = App::mini();
  app.openBook();
  app.run("tap btnNext\n");
  EXPECT_EQ(app.page(), 2);
  EXPECT_TRUE(app.shown("btnPrev"));
  app.run("tap btnPrev\n");
  EXPECT_EQ(app.page(), 1);
  EXPECT_FALSE(app.shown("btnPrev"));
  EXPECT_EQ(app.pageText(), "01");

  // Starting one page short of the end makes the tap itself, not turnTo, reach the last page and
  // hide Next.
  app.turnTo(176);
  app.run("tap btnNext\n");
  EXPECT_EQ(app.page(), 177);
  EXPECT_EQ(app.pageText(), "177");
  EXPECT_FALSE(app.shown("btnNext"));
  // The book's own timeline must stand still on the last page.
  EXPECT_FALSE(app.book()->isPlaying());
}

TEST(PageControls, BackGoesToPageOneThenToStartAndStopsSoundFirst) {
  App app = App::mini();
  app.openBook();
  // From page 3 the previous page would be 2, so landing on 1 tells Back from Previous.
  app.turnTo(3);
  auto* recitation = app.at<Clip>("mcCon.mcSound1");
  recitation->play();
  app.run("tap btnBack\n");
  EXPECT_EQ(app.page(), 1) << "to the first page, not the previous one";
  EXPECT_EQ(app.pageText(), "01");
  EXPECT_FALSE(recitation->isPlaying());

  // A second start from far away shows that the distance does not matter: Back still goes to page
  // 1 before it leaves the book.
  app.turnTo(40);
  app.run("tap btnBack\n");
  EXPECT_EQ(app.page(), 1);
  // Both kinds of sound are running when the book is left: a recitation clip and a channel held in
  // the application's state. The clip is not read after the tap, because the book goes away with
  // its clips; the channel can still be asked.
  app.at<Clip>("mcCon.mcSound1")->play();
  app.state().sndChannel = app.rt->sound().play("title");
  app.run("tap btnBack\n");
  EXPECT_EQ(app.root().currentLabel(), "start");
  EXPECT_FALSE(app.state().sndChannel->playing(app.rt->now()));
  EXPECT_FALSE(app.rt->sound().anyAudible());
}

TEST(PageControls, EveryMoveHidesThePlayButtonOnAPageWithoutNarration) {
  // Pages 9 and on narrate nothing: a Play left showing there would offer nothing to play.
  App app = App::mini();
  app.openBook();
  app.turnTo(10);
  struct Move {
    const char* how;
    std::string script;
    int page;
  };
  // The moves form a chain, each starting on the page the one before it reached: 10, 11, 10, 9,
  // then 1. Reordering them changes the expected pages.
  const Move moves[] = {
      {"next", "tap btnNext\n", 11},
      {"previous", "tap btnPrev\n", 10},
      {"page dialog", "tap btnPage\nwait 60\ntype mcPageDialog.txtPage 9\ntap mcPageDialog.btnGo\n",
       9},
      {"back", "tap btnBack\n", 1},
  };
  for (const Move& m : moves) {
    // Play is shown by hand before each move, so finding it hidden afterwards is the work of that
    // move and not left over from the last one.
    app.at("btnPlay")->setVisible(true);
    app.run(m.script);
    EXPECT_EQ(app.page(), m.page) << m.how;
    EXPECT_FALSE(app.shown("btnPlay")) << m.how;
  }
}

TEST(PageControls, EveryRefreshClosesTheBookmarkList) {
  App app = App::mini();
  app.openBook();
  // The list is looked up by its path at each use, so no pointer is carried across a page turn.
  auto list = [&] { return app.at("mcCon.mcBookMe.mcWinBookList"); };
  ASSERT_TRUE(list());
  list()->setVisible(true);
  app.run("tap btnNext\n");
  EXPECT_FALSE(list()->visible());
  // The turn above closed the list, so it is shown again to let the dialog's jump be checked on
  // its own.
  list()->setVisible(true);
  app.run("tap btnPage\nwait 60\ntype mcPageDialog.txtPage 20\ntap mcPageDialog.btnGo\n");
  EXPECT_FALSE(list()->visible());
}

// Each test starts on page 5 with the dialog open. Page 5 is neither the first nor the last, so a
// refused number that moved the book to either end would be noticed.
struct DialogApp : ::testing::Test {
  DialogApp() : app(App::mini()) {
    app.openBook();
    app.turnTo(5);
    app.run("tap btnPage\nwait 60\n");
  }
  TextField& input() { return *app.at<TextField>("mcPageDialog.txtPage"); }
  App app;
};

TEST_F(DialogApp, OpensAndClosesWithThePageButtonAndShowsTheCount) {
  EXPECT_TRUE(app.shown("mcPageDialog"));
  EXPECT_EQ(app.at<TextField>("mcPageDialog.txtMax")->text(), "177");
  app.run("tap btnPage\n");
  EXPECT_FALSE(app.shown("mcPageDialog"));
  app.run("tap btnPage\n");
  EXPECT_TRUE(app.shown("mcPageDialog"));
}

// Go takes the number only after the field has cut it to three digits. So 1234 is kept as 123 and
// turns to page 123, while the long run of nines is kept as 999, which is above 177 and refused.
// Leading zeros do not count: 007 is page 7 and 000 is refused as 0.
TEST_F(DialogApp, GoAcceptsOneToTheCountAndIgnoresAnythingElse) {
  struct Case {
    const char* typed;
    const char* kept;  // at most three digits are taken
    int page;          // 5: stays where it was
    bool open;
  };
  for (Case c : {Case{"", "", 5, true}, Case{"0", "0", 5, true}, Case{"178", "178", 5, true},
                 Case{"000", "000", 5, true}, Case{"99999999999999", "999", 5, true},
                 Case{"1234", "123", 123, false}, Case{"007", "007", 7, false},
                 Case{"177", "177", 177, false}, Case{"1", "1", 1, false}}) {
    // Each round restores page, dialog and field by hand: an accepted number has turned the page
    // and closed the dialog, and the typed text stays, so the next digits would otherwise meet the
    // old ones.
    app.turnTo(5);
    app.at("mcPageDialog")->setVisible(true);
    input().setText("");
    // The empty case sends no type command, leaving the field as just cleared.
    if (*c.typed) app.run(std::string("type mcPageDialog.txtPage ") + c.typed + "\n");
    app.run("tap mcPageDialog.btnGo\n");
    EXPECT_EQ(app.page(), c.page) << "typed '" << c.typed << "'";
    EXPECT_EQ(app.shown("mcPageDialog"), c.open) << c.typed;
    EXPECT_EQ(input().text(), c.kept) << "the typed text stays";
  }
}

TEST_F(DialogApp, OnlyDigitsCanBeTypedAndEnterActsAsGo) {
  app.run("type mcPageDialog.txtPage 1a-2 x\n");
  // The letter, the hyphen and the space are dropped one by one, and the digits around them still
  // join to 12.
  EXPECT_EQ(input().text(), "12");
  EXPECT_EQ(app.page(), 5);
  app.run("key 3\n");
  EXPECT_EQ(input().text(), "123");
  EXPECT_EQ(app.page(), 5) << "a digit only types";
  app.run("key enter\n");
  EXPECT_EQ(app.page(), 123);
  EXPECT_EQ(app.pageText(), "123");
  EXPECT_FALSE(app.shown("mcPageDialog"));
}

TEST_F(DialogApp, ABackgroundClickClosesAndTheTextStaysForTheNextOpening) {
  // The tap lands beside the dialog's controls, on its background. It closes the dialog without
  // acting on the 40 just typed.
  app.run("type mcPageDialog.txtPage 40\ntap 20 300\n");
  EXPECT_FALSE(app.shown("mcPageDialog"));
  EXPECT_EQ(app.page(), 5);
  app.run("tap btnPage\n");
  EXPECT_EQ(input().text(), "40");
  app.run("tap mcPageDialog.btnGo\n");
  EXPECT_EQ(app.page(), 40);
}

TEST_F(DialogApp, EachOpeningTakesTheKeysWithTheTextTypedLastSelected) {
  EXPECT_EQ(app.rt->focused(), &input()) << "keys reach the field without a click on it";
  app.run("key 5\nkey 9\nkey enter\n");
  EXPECT_EQ(app.page(), 59);
  EXPECT_EQ(app.rt->focused(), nullptr) << "closed, the field lets the keys go";
  app.run("tap btnPage\n");
  EXPECT_EQ(input().text(), "59") << "still shows what was typed last";
  // Selected text is replaced by the first key. Without that, the 1 typed next would join 59 to
  // make 591, filling the three digits with a number above 177 that Go refuses.
  EXPECT_TRUE(input().selected());
  app.run("key 1\nkey 0\nkey 2\nkey enter\n");
  EXPECT_EQ(app.page(), 102);
  EXPECT_EQ(app.pageText(), "102");
  // Enter has closed the dialog, so the first tap opens it and the second closes it. The field
  // must let go of the keys on this way out as well.
  app.run("tap btnPage\ntap btnPage\n");
  EXPECT_NE(app.rt->focused(), &input()) << "closed by its button";
}

TEST_F(DialogApp, ASwipeAcrossTheBackgroundIsNoClickAndLeavesItOpen) {
  // The press and release lie 310 units apart here, but only 6 across and 5 down in the second
  // gesture. The distance decides what counts as a click, not the place where the finger lifts.
  app.run("drag 20 300 330 300\n");
  EXPECT_TRUE(app.shown("mcPageDialog"));
  app.run("press 20 300\nrelease 26 305\n");  // a finger's wobble is still a click
  EXPECT_FALSE(app.shown("mcPageDialog"));
}

// The open dialog does not block the controls around it: Next still turns from 5 to 6, and the
// refresh that follows leaves the dialog alone.
TEST_F(DialogApp, APageChangeByOtherMeansLeavesItOpen) {
  app.run("tap btnNext\n");
  EXPECT_EQ(app.page(), 6);
  EXPECT_TRUE(app.shown("mcPageDialog"));
}

}  // namespace
}  // namespace zl
