// The page book: the kind of each page, what entering it does, the page scroller and getDiff.

#include <cstdio>
#include <fstream>
#include <map>

#include "tests/app/app_fixture.h"
#include "tests/app/store_build.h"

namespace zl {
namespace {

using test::App;

// A page source's `kind`, read as the content compiler reads it: the line `kind = "..."`.
std::string sourceKind(int page) {
  // The page is padded to three digits, so page 7 reads "/007.toml" and page 178 reads
  // "/178.toml".
  char name[32];
  std::snprintf(name, sizeof name, "/%03d.toml", page);
  std::ifstream in(std::string(ZL_ASSETS) + "/book/pages" + name);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("kind", 0) == 0) {
      // For kind = "still" the quotes stand at 7 and 13, so substr(8, 5) gives still. A line
      // without quotes would come back whole, and the lookup in the test would then fail on it.
      size_t open = line.find('"'), close = line.rfind('"');
      return line.substr(open + 1, close - open - 1);
    }
  // A file that cannot be opened fails the first getline, so a missing source and one without a
  // kind line both end here. The text is no key of the test's map, so it cannot pass for a kind.
  return "(no source)";
}

TEST(PageKinds, TheTableFollowsEveryPageSource) {
  const std::map<std::string, PageKind> byName = {{"first", PageKind::First},
                                                  {"still", PageKind::Still},
                                                  {"scrolling", PageKind::Scrolling},
                                                  {"content-slot", PageKind::ContentSlot},
                                                  {"last", PageKind::Last}};
  ASSERT_EQ(bookPages(), 177);
  for (int p = 1; p <= bookPages(); ++p) {
    auto kind = byName.find(sourceKind(p));
    // This has to be an ASSERT: the next line reads through the iterator, which must not be the
    // end.
    ASSERT_NE(kind, byName.end()) << "page " << p << ": " << sourceKind(p);
    EXPECT_EQ(pageKind(p), kind->second) << "page " << p;
  }
  // The sources must end where the book does: a source for page 178 would mean the page count had
  // been left behind.
  EXPECT_EQ(sourceKind(bookPages() + 1), "(no source)");
  EXPECT_EQ(pageKind(1), PageKind::First);
  EXPECT_EQ(pageKind(bookPages()), PageKind::Last);
  for (int p : {0, -1, bookPages() + 1}) EXPECT_FALSE(pageKind(p)) << p;
}

TEST(PageBook, EnteringAPageStopsSoundAndRestartsItsNarrationSlots) {
  App app = App::mini();
  app.openBook();
  auto* one = app.at<Clip>("mcCon.mcSound1");
  // The recitation has to be running and past frame 1 before the turn. Otherwise the checks below
  // could not tell a clip halted where it stood from one that never played or was rewound.
  one->play();
  app.run("frames 5\n");
  app.state().sndChannel = app.rt->sound().play("title");
  app.run("tap btnNext\n");  // page 2 keeps page 1's slots: the same instances go on
  auto* page = app.at<Clip>("mcCon.mcSound0");
  auto* content = app.at<Clip>("mcCon.clip.mcSound0");
  // The same pointer before and after the turn shows that the halted clip is the one started
  // above, not a new instance at rest.
  EXPECT_EQ(app.at<Clip>("mcCon.mcSound1"), one);
  EXPECT_EQ(page->currentFrame(), 1);
  EXPECT_TRUE(page->isPlaying());
  EXPECT_EQ(content->currentFrame(), 1);
  EXPECT_TRUE(content->isPlaying());
  EXPECT_FALSE(one->isPlaying()) << "recitations stay halted";
  EXPECT_GT(one->currentFrame(), 1);
  EXPECT_FALSE(app.at<Clip>("mcCon.mcSound2")->isPlaying());
  EXPECT_FALSE(app.state().sndChannel->playing(app.rt->now()));
}

TEST(PageBook, AContentSlotPagePlaysOnlyItsContentsNarration) {
  App app = App::mini();
  app.openBook();
  app.turnTo(27);
  auto* page = app.at<Clip>("mcCon.mcSound0");
  auto* content = app.at<Clip>("mcCon.clip.mcSound0");
  ASSERT_TRUE(page && content);
  app.run("frames 3\n");
  EXPECT_FALSE(page->isPlaying());
  EXPECT_EQ(page->currentFrame(), 1);
  EXPECT_TRUE(content->isPlaying());
  // Started at frame 1 on entry, three ticks bring the content's clip to frame 4, while the page's
  // own slot has not left frame 1.
  EXPECT_EQ(content->currentFrame(), 4);
}

TEST(PageBook, EnteringPageOneClearsThePressState) {
  App app = App::mini();
  app.openBook();
  app.turnTo(6);
  app.run("wait 60\npress 375 900\n");
  mcCon_18& book = *app.book();
  // Moving the content during the press leaves something for the entry to page 1 to undo: a press
  // still held and a content off the top.
  app.book()->child("clip")->setY(-30.5);
  EXPECT_TRUE(book._scroller.pressed());
  app.turnTo(1);
  EXPECT_FALSE(book._scroller.pressed());
  EXPECT_EQ(book.stY, 0);
  // The fraction is dropped: 12.7 against a stY of 0 gives 12, not 13.
  app.book()->child("clip")->setY(-12.7);
  EXPECT_EQ(book.getDiff(), 12) << "measured against 0";
  // The turn cleared the book's press state, but the driver's pointer is still down until this
  // release.
  app.run("release 375 900\n");
}

TEST(PageBook, AScrollingPageArmsItsContentFiftyMillisecondsAfterEntry) {
  App app = App::mini();
  app.openBook();
  app.turnTo(6);
  mcCon_18& book = *app.book();
  // The two waits straddle the delay: at 40 ms nothing is armed yet, at 55 ms the scroller exists
  // and holds this page's content.
  app.run("wait 40\n");
  EXPECT_FALSE(book._scroller.kinetic());
  app.run("wait 15\n");
  ASSERT_TRUE(book._scroller.kinetic());
  EXPECT_EQ(book._scroller.content(), book.child("clip"));
}

TEST(PageBook, ADragMovesTheContentPastTenUnitsAndItRestsWithinBounds) {
  App app = App::mini();
  app.openBook();
  app.turnTo(6);
  app.run("wait 60\n");
  DisplayObject* content = app.at("mcCon.clip");
  // From 900 to 891 is 9 units, still a hold. At 890 the distance reaches 10 and the content moves
  // by the whole 10, not just by the part beyond the hold area.
  app.run("press 375 900\nmove 375 895\nmove 375 891\n");
  EXPECT_EQ(content->y(), 0) << "inside the hold area";
  app.run("move 375 890\n");
  EXPECT_EQ(content->y(), -10);
  app.run("release 375 890\ndrag 375 1100 375 300 150\n");
  EXPECT_LT(content->y(), -700);
  // The wait lets the motion after the release run out, so the bounds are checked on a content at
  // rest.
  app.run("wait 3000\n");
  EXPECT_LE(content->y(), 0);
  EXPECT_GE(content->y(), -2000);
  // The resting place is kept so that the pull down can be shown to move the content back up to 0,
  // rather than finding it there already.
  double rest = content->y();
  app.run("drag 375 200 375 1200 60\nwait 3000\n");
  EXPECT_GT(content->y(), rest);
  EXPECT_EQ(content->y(), 0) << "a strong pull down ends at the top";
  EXPECT_FALSE(app.book()->_scroller.pressed());
}

TEST(PageBook, AStillPageDoesNotScroll) {
  App app = App::mini();
  app.openBook();
  // Page 6 is scrolled first so that a scroller already exists when the still page opens. The test
  // then shows that it does not take over the new page's content.
  app.turnTo(6);
  app.run("wait 60\ndrag 375 1100 375 300\nwait 3000\n");
  app.turnTo(28);  // a long content on a still page
  app.run("wait 100\ndrag 375 1100 375 300\nwait 3000\n");
  EXPECT_EQ(app.at("mcCon.clip")->y(), 0);
  EXPECT_NE(app.book()->_scroller.content(), app.at("mcCon.clip"));
}

TEST(PageBook, APageLeftWithinTheDelayArmsWhatIsShownWhenItFires) {
  App app = App::mini();
  app.openBook();
  app.turnTo(7);
  // 20 ms on page 7 and 40 ms on page 8 make 60, so the 50 ms delay started by page 7 runs out
  // while page 8 shows.
  app.run("wait 20\n");
  app.turnTo(8);  // a still page, reached before page 7's arming fired
  app.run("wait 40\n");
  ASSERT_TRUE(app.book()->_scroller.kinetic());
  // The content is looked up when the delay fires, not when page 7 asked for it, so page 8's
  // content gets armed and follows the drag below although its page is a still one.
  EXPECT_EQ(app.book()->_scroller.content(), app.at("mcCon.clip"));
  app.run("drag 375 1100 375 500\n");
  EXPECT_LT(app.at("mcCon.clip")->y(), 0);
}

TEST(PageBook, ReenteringAScrollingPageReusesTheScrollerAndShowsTheContentFromTheTop) {
  App app = App::mini();
  app.openBook();
  app.turnTo(6);
  app.run("wait 60\ndrag 375 1100 375 300\nwait 3000\n");
  KineticScroller* first = app.book()->_scroller.kinetic();
  ASSERT_LT(app.at("mcCon.clip")->y(), 0);
  app.turnTo(7);
  app.run("wait 60\n");
  app.turnTo(6);
  app.run("wait 60\n");
  // The scroller outlives the turns: page 7 and the second visit to page 6 arm the same object
  // with other content.
  EXPECT_EQ(app.book()->_scroller.kinetic(), first);
  EXPECT_EQ(app.at("mcCon.clip")->y(), 0);
  // One handler per event and target: arming the same content again adds nothing.
  app.book()->setClipScroll();
  app.book()->setClipScroll();
  app.run("press 375 900\nmove 375 880\n");
  // However often the content was armed, a 20-unit drag must move it exactly 20 units.
  EXPECT_EQ(app.at("mcCon.clip")->y(), -20);
  app.run("release 375 880\n");
}

TEST(PageBook, AReleaseAnywhereEndsTheDragAndTheContentStaysWithinBounds) {
  App app = App::mini();
  app.openBook();
  app.turnTo(6);
  // The content starts at the top, so pulling down from 300 to 700 carries it out of bounds, and
  // the release has to bring it back to 0.
  app.run("wait 60\npress 375 300\nmove 375 500\nmove 375 700\n");
  ASSERT_GT(app.at("mcCon.clip")->y(), 0) << "pulled past the top";
  app.run("release 145 1285\n");  // over the next button
  EXPECT_FALSE(app.book()->_scroller.pressed());
  app.run("wait 2000\n");
  EXPECT_EQ(app.at("mcCon.clip")->y(), 0);
  EXPECT_EQ(app.page(), 6) << "a press elsewhere and a release on next is no tap";
}

// The press stores the content's y in stY without sign or fraction. getDiff takes the distance
// between stY and the magnitude of the current y, and drops the fraction last. From -500.2 to
// -480.9 that is 500 - 480.9 = 19.1, so 19; truncating 480.9 first would give 20. From -100.7 to
// -106.0 it is 106 - 100 = 6, where an untruncated start would give 5. Signs are lost, so -3 and 3
// are no distance apart.
TEST(PageBook, GetDiffDropsFractionsAndComparesMagnitudes) {
  App app = App::mini();
  app.openBook();
  app.turnTo(6);
  app.run("wait 60\n");
  mcCon_18& book = *app.book();
  DisplayObject* content = app.at("mcCon.clip");
  struct Case {
    double atPress, now;
    std::int32_t stY;
    int diff;
  };
  for (Case c : {Case{-100.7, -105.9, 100, 5}, Case{-100.7, -106.0, 100, 6}, Case{-3, 3, 3, 0},
                 Case{0, -40.2, 0, 40}, Case{-500.2, -480.9, 500, 19}}) {
    // The y must be set before the press, which is what records it. The release at the end of the
    // round lets the next case begin a press of its own.
    content->setY(c.atPress);
    app.run("press 375 900\n");
    EXPECT_EQ(book.stY, c.stY) << c.atPress;
    EXPECT_EQ(book.getDiff(), 0) << "nothing scrolled yet";
    content->setY(c.now);
    EXPECT_EQ(book.getDiff(), c.diff) << c.atPress << " -> " << c.now;
    app.run("release 375 900\n");
  }
}

TEST(PageBook, AStillPageAfterAScrolledOneMeasuresAgainstTheLastPress) {
  App app = App::mini();
  app.openBook();
  app.turnTo(6);
  app.run("wait 60\n");
  app.at("mcCon.clip")->setY(-250.4);
  app.run("press 375 900\nrelease 375 900\n");
  app.turnTo(9);
  app.run("press 375 900\nrelease 375 900\n");  // not armed: the press changes nothing
  // stY still holds the 250 taken from -250.4 on page 6. Page 9's content stands at 0, so the
  // difference is the full 250 though nothing was scrolled here.
  EXPECT_EQ(app.book()->stY, 250);
  EXPECT_EQ(app.book()->getDiff(), 250);
}

TEST(PageBook, DonationButtonsHideInTheStoreBuildAndOpenTheirPopupsOtherwise) {
  {
    // The flag passed to bundleForBuild is the one thing that differs between the two apps. The
    // inner block ends the store build's app before the other is made.
    App app(parseDocument(test::kMiniBook), test::miniClasses(),
            test::bundleForBuild(ZL_FIXTURES, true));
    app.openBook();
    app.turnTo(177);
    EXPECT_FALSE(app.shown("mcCon.btnPaypal"));
    EXPECT_FALSE(app.shown("mcCon.btnBankTransfer"));
    EXPECT_EQ(app.rt->inputMode(), InputMode::TouchPoint);
  }
  App app(parseDocument(test::kMiniBook), test::miniClasses(),
          test::bundleForBuild(ZL_FIXTURES, false));
  app.openBook();
  app.turnTo(177);
  ASSERT_TRUE(app.shown("mcCon.btnPaypal"));
  ASSERT_TRUE(app.shown("mcCon.btnBankTransfer"));
  app.run("tap mcCon.btnPaypal\n");
  EXPECT_TRUE(app.shown("mcCon.mcPopup"));
  EXPECT_FALSE(app.shown("mcCon.mcPopup2"));
  app.run("tap mcCon.btnBankTransfer\ntap mcCon.btnBankTransfer\n");
  EXPECT_TRUE(app.shown("mcCon.mcPopup2"));
  EXPECT_EQ(app.page(), 177);
}

}  // namespace
}  // namespace zl
