// The kinetic scroller on a fixture: a long and a short content in a stage-sized window.

#include "runtime/scroll/kinetic_scroller.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/scroll/scroll_document.h"
#include "tests/support/fixture.h"

namespace zl {
namespace {

constexpr double kW = 750, kH = 1334;

struct Scroll : ::testing::Test {
  Scroll() : h(test::scrollDocument()), s(*h.rt) {
    h.rt->start();
    s.setBounds(kW, kH);
    use("mcLong");
  }
  DisplayObject& use(const char* name) {
    DisplayObject* c = h.at(name);
    s.setContent(c);
    s.setPosition(0);
    return *c;
  }
  DisplayObject& content() { return *s.content(); }
  void wait(double ms) { h.rt->advanceTo(h.rt->now() + ms); }
  // A finger from one point to another in even steps over ms, then lifted.
  void stroke(Point from, Point to, double ms = 200, int steps = 10, bool lift = true) {
    s.drag(from);
    for (int i = 1; i <= steps; ++i) {
      wait(ms / steps);
      s.drag({from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
    }
    if (lift) s.release();
  }
  void settle() { wait(4000); }
  test::Harness h;
  KineticScroller s;
};

TEST_F(Scroll, OverflowIsTheExtentPastTheBound) {
  EXPECT_DOUBLE_EQ(s.overflow(), 2000);
  use("mcShort");
  EXPECT_DOUBLE_EQ(s.overflow(), 0);
}

TEST_F(Scroll, ContentMovesOnlyAlongTheAxisAndOnlyPastTheHoldArea) {
  struct Case {
    double dy, expectedOffset;
  };
  // The hold area ends at exactly 10: -9.9 leaves the content at 0, while -10 moves it by the full
  // -10, with the held distance not subtracted.
  for (Case c : {Case{-5, 0}, Case{-9.9, 0}, Case{-10, -10}, Case{-40, -40}, Case{-10.5, -10.5}}) {
    content().setY(0);
    s.drag({300, 800});
    s.drag({300 + 30, 800 + c.dy / 2});  // sideways motion never moves the content across
    s.drag({300 + 60, 800 + c.dy});
    EXPECT_DOUBLE_EQ(content().y(), c.expectedOffset) << "dy " << c.dy;
    EXPECT_DOUBLE_EQ(content().x(), 0);
    s.release();
    settle();
  }
}

TEST_F(Scroll, OnceEngagedTheContentFollowsTheFinger) {
  s.drag({300, 900});
  s.drag({300, 880});
  EXPECT_DOUBLE_EQ(content().y(), -20);
  s.drag({300, 895});  // back inside the hold area: still following
  EXPECT_DOUBLE_EQ(content().y(), -5);
  s.drag({300, 500});
  EXPECT_DOUBLE_EQ(content().y(), -400);
}

TEST_F(Scroll, AThrowGlidesOnInItsDirectionAndRestsWithinBounds) {
  stroke({300, 1000}, {300, 700}, 150);
  double atRelease = content().y();
  wait(100);
  EXPECT_LT(content().y(), atRelease) << "keeps moving up after the finger has gone";
  settle();
  EXPECT_FALSE(s.moving());
  EXPECT_LE(content().y(), 0);
  EXPECT_GE(content().y(), -s.overflow());
  double rest = content().y();
  wait(500);
  EXPECT_DOUBLE_EQ(content().y(), rest) << "a content at rest stays";
}

TEST_F(Scroll, AFlickTowardAnEdgeStopsExactlyAtIt) {
  stroke({300, 1200}, {300, 200}, 60);  // far more than the overflow at speed
  settle();
  EXPECT_DOUBLE_EQ(content().y(), -2000);
  stroke({300, 200}, {300, 1200}, 60);
  settle();
  EXPECT_DOUBLE_EQ(content().y(), 0);
}

TEST_F(Scroll, PulledPastAnEdgeItGivesLessThanTheFingerAndSpringsBack) {
  // The finger stays down so that the pull itself can be measured. It travels 400, and the content
  // must move less than that even with the hold area of 10 taken off.
  stroke({300, 300}, {300, 700}, 400, 10, false);
  double pulled = content().y();
  EXPECT_GT(pulled, 0);
  EXPECT_LT(pulled, 400 - 10);
  s.release();
  settle();
  EXPECT_DOUBLE_EQ(content().y(), 0);

  content().setY(-2000);
  stroke({300, 900}, {300, 500}, 400, 10, false);
  EXPECT_LT(content().y(), -2000);
  EXPECT_GT(content().y(), -2400);
  s.release();
  settle();
  EXPECT_DOUBLE_EQ(content().y(), -2000);
}

TEST_F(Scroll, WithoutPullTheContentStopsAtTheEdge) {
  s.setPullPastEdges(false);
  stroke({300, 300}, {300, 700}, 400, 10, false);
  // Checked before the release: the edge limits the drag itself, with no spring needed.
  EXPECT_DOUBLE_EQ(content().y(), 0);
  s.release();
}

TEST_F(Scroll, AContentThatFitsNeverMoves) {
  use("mcShort");
  stroke({300, 300}, {300, 900}, 100);
  EXPECT_DOUBLE_EQ(content().y(), 0);
  settle();
  stroke({300, 900}, {300, 100}, 100);
  settle();
  EXPECT_DOUBLE_EQ(content().y(), 0);
}

TEST_F(Scroll, AHeldFingerReleasesWithoutAGlide) {
  stroke({300, 1000}, {300, 600}, 200, 10, false);
  // A glide comes from the motion just before the release, so 400 units of travel count for
  // nothing after a 300 ms rest.
  wait(300);  // the finger rests before it lifts
  double held = content().y();
  s.release();
  settle();
  EXPECT_DOUBLE_EQ(content().y(), held);
}

TEST_F(Scroll, AReleaseWithoutADragLeavesARestingContentAndCatchesNothing) {
  content().setY(-700);
  s.release();
  // One touch point without movement is no throw, and -700 lies within bounds, so there is nothing
  // to spring back from either.
  s.drag({300, 500});
  s.release();
  settle();
  EXPECT_DOUBLE_EQ(content().y(), -700);
}

TEST_F(Scroll, AReleaseWithoutADragStillBringsAStrayContentBack) {
  content().setY(150);  // past the top, say after the content changed
  s.release();
  settle();
  EXPECT_DOUBLE_EQ(content().y(), 0);
}

TEST_F(Scroll, AFingerOnAGlidingContentCatchesIt) {
  stroke({300, 1000}, {300, 700}, 150);
  wait(150);
  // This first drag call only puts the finger down, which stops the glide; with no movement after
  // it, the release has no speed to glide on.
  s.drag({300, 700});
  double caught = content().y();
  wait(500);
  EXPECT_DOUBLE_EQ(content().y(), caught);
  s.release();
  settle();
  EXPECT_DOUBLE_EQ(content().y(), caught);
}

TEST_F(Scroll, PositionMovesOverTheDurationAndAnUnchangedValueMovesNothing) {
  // 25 percent of the 2000 overflow puts the target at -500, and after 100 ms the content is still
  // on its way there.
  s.setPosition(25);
  wait(100);
  EXPECT_LT(content().y(), 0);
  EXPECT_GT(content().y(), -500);
  settle();
  EXPECT_DOUBLE_EQ(content().y(), -500);

  content().setY(-1200);
  // The value is still 25, so the content stays where setY put it instead of returning to -500.
  s.setPosition(25);
  settle();
  EXPECT_DOUBLE_EQ(content().y(), -1200);

  // The overflow grows to 3334 - 334 = 3000, and 25 percent of it gives -750. Repeating the same
  // bounds below changes nothing, so -10 stays.
  s.setBounds(kW, 334);  // a new bound: the same percentage of the new overflow
  settle();
  EXPECT_DOUBLE_EQ(content().y(), -750);
  s.setBounds(kW, 334);
  content().setY(-10);
  settle();
  EXPECT_DOUBLE_EQ(content().y(), -10);
}

TEST_F(Scroll, ANewContentTakesThePositionAfresh) {
  s.setPosition(0);
  content().setY(-300);
  // The position value is 0 throughout, so an unchanged-value check alone would leave -300 in
  // place; changing the content has to make the value apply again.
  use("mcShort");
  use("mcLong");  // back to the first: its stray offset goes to the position again
  settle();
  EXPECT_DOUBLE_EQ(content().y(), 0);
}

TEST_F(Scroll, HorizontalAxisMovesAcrossOnly) {
  s.setAxis(KineticScroller::Axis::Horizontal);
  DisplayObject& wide = use("mcWide");
  EXPECT_DOUBLE_EQ(s.overflow(), 1000);
  s.setPosition(25);
  settle();
  EXPECT_DOUBLE_EQ(wide.x(), -250);
  // From -250, the 300 units to the left lead to -550 or further, and the glide may go on to the
  // edge at -1000. The 300 units downward are ignored.
  stroke({600, 100}, {300, 400}, 300);
  EXPECT_DOUBLE_EQ(wide.y(), 0);
  settle();
  EXPECT_LE(wide.x(), -250 - 300 + 1e-9);
  EXPECT_GE(wide.x(), -1000);
}

TEST_F(Scroll, AContentThatGoesAwayMidGlideIsLeftAlone) {
  stroke({300, 1000}, {300, 600}, 100);
  ASSERT_TRUE(s.moving());
  // The returned owner is dropped here, so the content is destroyed while it glides and content()
  // turns null. The drag and release at the end check that both calls cope with having no content.
  h.root().removeChild(&content());
  settle();
  EXPECT_FALSE(s.moving());
  EXPECT_EQ(s.content(), nullptr);
  s.drag({1, 1});
  s.release();
}

// Keys and the wheel: each step goes on from where the last was headed, rests within the bounds,
// and says when it could not move.
TEST_F(Scroll, ScrollingByStepsAddsUpAndStopsAtEitherEnd) {
  struct Step {
    double units;
    bool moved;
    double restsAt;
  };
  const Step steps[] = {
      {300, true, -300},    // towards the end
      {-100, true, -200},   // back
      {-500, true, 0},      // past the top: only to it
      {-10, false, 0},      // at the top already
      {5000, true, -2000},  // past the end: only to it
      {1, false, -2000},    // at the end already
      {0, false, -2000},    // nothing asked
  };
  for (const Step& step : steps) {
    EXPECT_EQ(s.scrollBy(step.units), step.moved) << step.units;
    settle();
    EXPECT_DOUBLE_EQ(content().y(), step.restsAt) << step.units;
  }
  // Two steps before the first has landed end where both together lead.
  ASSERT_TRUE(s.scrollBy(-400));
  wait(100);
  ASSERT_TRUE(s.scrollBy(-400));
  settle();
  EXPECT_DOUBLE_EQ(content().y(), -1200);
}

TEST_F(Scroll, StepsMoveNothingThatFitsOrThatAFingerHolds) {
  use("mcShort");
  EXPECT_FALSE(s.scrollBy(200)) << "a content that fits its window";
  use("mcLong");
  s.drag({375, 800});
  EXPECT_FALSE(s.scrollBy(200)) << "a finger holds the content";
  s.release();
  settle();
  EXPECT_DOUBLE_EQ(content().y(), 0);
}

TEST_F(Scroll, EveryChangeOfTheOffsetIsTold) {
  std::vector<double> told;
  s.setOnMove([&] { told.push_back(content().y()); });
  s.scrollBy(500);
  settle();
  ASSERT_FALSE(told.empty());
  EXPECT_DOUBLE_EQ(told.back(), -500) << "the move's last step";
  told.clear();
  stroke({375, 900}, {375, 700});
  settle();
  ASSERT_FALSE(told.empty()) << "a drag and its glide";
  EXPECT_DOUBLE_EQ(told.back(), content().y());
}

}  // namespace
}  // namespace zl
