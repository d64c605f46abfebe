// Stroke measurement at the thresholds, and the touch tool's points.

#include "input/swipe.h"

#include <gtest/gtest.h>

#include "input/touch_tool.h"
#include "tests/support/fixture.h"

namespace zl {
namespace {

// One press at (x1, y1) and release at (x2, y2), with the step that release must return.
// Coordinates are doubles so that cases can hold fractions and values far beyond int. The name
// also becomes the end of the generated test's name, so it must be unique and use only letters,
// digits and underscores.
struct Stroke {
  const char* name;
  double x1, y1, x2, y2;
  SwipeStep step;
};

// Test listings name the case, not its bytes.
void PrintTo(const Stroke& c, std::ostream* os) { *os << c.name; }

class Strokes : public ::testing::TestWithParam<Stroke> {};

TEST_P(Strokes, TurnOnlyPastOneHundredWholeUnitsAcross) {
  const Stroke& s = GetParam();
  SwipeState st;
  st.press({s.x1, s.y1, 1});
  EXPECT_EQ(st.release({s.x2, s.y2, 1}), s.step);
  EXPECT_FALSE(st._objTouchOrigin) << "every release clears the stroke";
  EXPECT_EQ(st._iMouseStartX, 0);
  EXPECT_EQ(st._strTouchDirection, "");
}

// Each end is cut to a whole number before subtracting: 10.9 to 111.2 becomes 10 to 111, which is
// 101 and turns, though the raw distance is 100.3. Likewise -0.9 to 100.9 becomes 0 to 100,
// exactly 100, so nothing turns; rounding down would have given 101.
INSTANTIATE_TEST_SUITE_P(
    Cases, Strokes,
    ::testing::Values(Stroke{"FractionsTruncateTo101", 10.9, 500, 111.2, 505, SwipeStep::Next},
                      Stroke{"Exactly100", 10, 500, 110, 500, SwipeStep::None},
                      Stroke{"Whole101", 10, 500, 111, 500, SwipeStep::Next},
                      Stroke{"Leftward101", 300, 500, 199, 520, SwipeStep::Previous},
                      Stroke{"Leftward100", 300, 500, 200, 500, SwipeStep::None},
                      Stroke{"EqualAcrossAndDownIsVertical", 100, 100, 250, 250, SwipeStep::None},
                      Stroke{"MoreDownThanAcross", 100, 100, 300, 320, SwipeStep::None},
                      Stroke{"Tap", 100, 100, 100, 100, SwipeStep::None},
                      Stroke{"NegativeFractionsTruncateTowardZero", -0.9, 10, 100.9, 10,
                             SwipeStep::None},
                      // Far off the stage: held at a bound, never converted out of int's range.
                      Stroke{"ReleaseFarRight", 0, 0, 3e9, 0, SwipeStep::Next},
                      Stroke{"PressFarLeftReleaseFarRight", -1e300, 0, 1e300, 0, SwipeStep::Next},
                      Stroke{"ReleaseFarLeft", 0, 0, -3e9, 0, SwipeStep::Previous},
                      Stroke{"ReleaseFarDown", 0, 0, 0, 3e9, SwipeStep::None}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Swipe, ReleaseWithoutPressIsIgnored) {
  // Far from the zeroed start, so that a release measured without its press would turn a page.
  SwipeState st;
  // Measured from a start of (0, 0), this would be 600 across against 20 down, enough for Next.
  EXPECT_EQ(st.release({600, 20, 0}), SwipeStep::None);
  EXPECT_EQ(st.i_diffX, 0) << "nothing was measured";
  EXPECT_EQ(st.release({20, 20, 0}), SwipeStep::None);
}

TEST(Swipe, DirectionIsRecordedDuringTheRelease) {
  SwipeState st;
  st.press({200, 500, 1});
  // Planted by hand while the first stroke is still open, so only the second press can have
  // emptied it.
  st._strTouchDirection = "stale";
  st.press({200, 500, 2});
  EXPECT_EQ(st._strTouchDirection, "") << "a press replaces the open stroke";
  st.release({200, 300, 2});
  // From 500 up to 300 is 200. The measured distance stays readable after the release, unlike the
  // start and direction, which are cleared.
  EXPECT_EQ(st.i_diffY, 200);
}

TEST(TouchTool, PointsCarryThePressCountAndRootCoordinates) {
  test::Harness h(test::fixtureDocument());
  h.rt->start();
  auto tool = std::make_unique<TouchTool>(*h.rt);
  // The tree takes ownership of the tool, so the raw pointer is good only while the tool stays in
  // it.
  TouchTool* t = static_cast<TouchTool*>(h.root().addChild(std::move(tool)));
  std::vector<std::string> seen;
  for (const auto* type :
       {&TouchToolEvent::TOUCH_DOWN, &TouchToolEvent::TOUCH_MOVE, &TouchToolEvent::TOUCH_UP})
    t->addListener(*type, h.root(), "rec", [&seen](Event& e) {
      auto& te = static_cast<TouchToolEvent&>(e);
      seen.push_back(te.type() + "@" + std::to_string(te.params.x) + "," +
                     std::to_string(te.params.z));
    });
  h.rt->pointerMove(5, 5);  // before InitTouchMode nothing is sent
  t->InitTouchMode();
  t->InitTouchMode();  // listening twice adds nothing
  h.rt->pointerMove(1.5, 5);
  h.rt->pointerDown(110.25, 610);  // over a button: the stage still sees it
  h.rt->pointerUp(120, 610);
  h.rt->pointerDown(10, 10);
  // The names before the @ are the string values of the move, down and up types. The last number
  // is 0 before any press, stays 1 through the first release, and becomes 2 at the second press.
  EXPECT_EQ(seen,
            (std::vector<std::string>{"loadComplete@1.500000,0", "loadFailure@110.250000,1",
                                      "downloadComplete@120.000000,1", "loadFailure@10.000000,2"}));
  TouchToolEvent e(TouchToolEvent::TOUCH_UP, {1, 2, 3}, true);
  auto copy = e.clone();
  // The cast succeeds only if the clone kept its derived type, without which params would be lost.
  auto* c = dynamic_cast<TouchToolEvent*>(copy.get());
  ASSERT_TRUE(c);
  EXPECT_EQ(c->params.z, 3);
  EXPECT_TRUE(c->bubbles());
  EXPECT_EQ(e.toString(),
            "[TouchToolEvent params=(x=1, y=2, z=3) type=\"downloadComplete\" bubbles=true "
            "cancelable=false]");
}

}  // namespace
}  // namespace zl
