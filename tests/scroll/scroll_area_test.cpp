// The scroll area on the scroll fixture's two long halves, each in a half-stage window, driven
// through the runtime's pointer input as the platform drives it.

#include "runtime/scroll/scroll_area.h"

#include <gtest/gtest.h>

#include "tests/scroll/scroll_document.h"
#include "tests/support/fixture.h"

namespace zl {
namespace {

constexpr double kW = 375, kH = 1334;  // the window; each content overflows it by 2000

struct Rig {
  explicit Rig(ScrollArea::Release release)
      : h(test::scrollDocument()), area(*h.rt, ScrollArea::Axis::Vertical, release) {
    h.rt->start();
  }
  DisplayObject& left() { return *h.at("mcLeft"); }
  DisplayObject& right() { return *h.at("mcRight"); }
  void wait(double ms) { h.rt->advanceTo(h.rt->now() + ms); }
  void press(double x, double y) { h.rt->pointerDown(x, y); }
  void move(double x, double y) { h.rt->pointerMove(x, y); }
  void release(double x, double y) { h.rt->pointerUp(x, y); }
  test::Harness h;
  ScrollArea area;
};

struct Area : ::testing::Test, Rig {
  Area() : Rig(ScrollArea::Release::Every) {}
};

TEST_F(Area, BeforeArmingThePointerAndScrollByDoNothing) {
  press(100, 900);
  move(100, 700);
  release(100, 700);
  EXPECT_FALSE(area.kinetic());
  EXPECT_FALSE(area.pressed());
  EXPECT_FALSE(area.scrollBy(100));
  EXPECT_DOUBLE_EQ(left().y(), 0);
}

TEST_F(Area, APressOnTheContentDragsItAndAReleaseAnywhereEndsTheDrag) {
  area.arm(&left(), kW, kH);
  int presses = 0;
  area.setOnPress([&] {
    ++presses;
    EXPECT_TRUE(area.kinetic()->dragging()) << "told once the drag has begun";
  });
  press(100, 900);
  EXPECT_TRUE(area.pressed());
  move(100, 880);
  EXPECT_DOUBLE_EQ(left().y(), -20);
  move(500, 700);  // over the other content: only moves over the armed one count
  EXPECT_DOUBLE_EQ(left().y(), -20);
  press(100, 880);  // a second press while pressed begins nothing
  EXPECT_EQ(presses, 1);
  release(50, 1250);  // over the spot
  EXPECT_FALSE(area.pressed());
  EXPECT_FALSE(area.kinetic()->dragging());
  wait(3000);
  EXPECT_DOUBLE_EQ(left().y(), -20) << "placed, not thrown: it stays";
}

TEST_F(Area, ArmingAnotherContentReusesTheScrollerAndLeavesTheFirstStill) {
  area.arm(&left(), kW, kH);
  KineticScroller* made = area.kinetic();
  area.arm(&right(), kW, kH);
  area.arm(&right(), kW, kH);  // keyed listeners: again adds none
  EXPECT_EQ(area.kinetic(), made);
  EXPECT_EQ(area.content(), &right());
  press(100, 900);
  move(100, 700);
  EXPECT_FALSE(area.pressed()) << "the first content keeps its listeners but does not scroll";
  release(100, 700);
  EXPECT_DOUBLE_EQ(left().y(), 0);
  press(500, 900);
  move(500, 880);
  EXPECT_DOUBLE_EQ(right().y(), -20);
  move(100, 700);  // over the first: moves count only over the armed content
  EXPECT_DOUBLE_EQ(right().y(), -20);
  release(500, 880);
}

TEST_F(Area, ArmingMovesTheContentToItsStartPercent) {
  area.arm(&left(), kW, kH, 25);
  wait(ScrollArea::kDurationMs / 2);
  EXPECT_LT(left().y(), 0);
  EXPECT_GT(left().y(), -500) << "it moves over the duration";
  wait(ScrollArea::kDurationMs);
  EXPECT_DOUBLE_EQ(left().y(), -500);
}

TEST_F(Area, AClearedPressLeavesTheDragForTheNextRelease) {
  area.arm(&left(), kW, kH);
  press(100, 300);
  move(100, 700);
  ASSERT_GT(left().y(), 0) << "pulled past the top";
  area.clearPress();
  EXPECT_FALSE(area.pressed());
  EXPECT_TRUE(area.kinetic()->dragging());
  release(100, 700);
  EXPECT_FALSE(area.kinetic()->dragging());
  wait(3000);
  EXPECT_DOUBLE_EQ(left().y(), 0);
}

// A content left past its end without a drag, as a list that lost rows: which releases on the
// stage bring it back within its bounds.
TEST(AreaRelease, EveryReleaseSettlesTheContentButAfterPressOnlyAReleaseOfAPress) {
  struct Case {
    ScrollArea::Release release;
    double restsAt;
  };
  for (Case c :
       {Case{ScrollArea::Release::Every, -2000}, Case{ScrollArea::Release::AfterPress, -2500}}) {
    Rig run(c.release);
    const bool every = c.release == ScrollArea::Release::Every;
    run.area.arm(&run.left(), kW, kH);
    run.left().setY(-2500);
    run.press(50, 1250);  // on the spot
    run.release(50, 1250);
    run.wait(3000);
    EXPECT_DOUBLE_EQ(run.left().y(), c.restsAt) << (every ? "every" : "after a press");
    // A press on it and a release end the same way for both.
    run.left().setY(-2500);
    run.press(100, 500);
    ASSERT_TRUE(run.area.pressed());
    run.release(100, 500);
    run.wait(3000);
    EXPECT_DOUBLE_EQ(run.left().y(), -2000) << (every ? "every" : "after a press");
  }
}

}  // namespace
}  // namespace zl
