// Alpha fades by the clock with the elastic ease-in, and radio groups.

#include <gtest/gtest.h>

#include "runtime/controls/radio_button.h"
#include "runtime/controls/radio_group.h"
#include "runtime/tween/alpha_tween.h"
#include "runtime/tween/elastic.h"
#include "tests/support/fixture.h"

namespace zl {
namespace {

using test::Harness;

// Checks the easing curve, fades of one object's alpha over time, and a group that keeps one radio
// button selected. The document holds a 100 by 100 box for the fades and three radio buttons, also
// 100 by 100, at y 200, 400 and 600, so taps can aim at fixed points. Fixture parses it, has
// radioClasses() turn the Radio symbols into RadioButton objects, and starts the runtime. Fades
// advance only when a test moves the clock.
const char* kDoc = R"({
  "stage": {"width": 750, "height": 1334}, "frameRate": 24, "root": "Root",
  "symbols": [
    {"class": "Root", "kind": "clip", "placements": [
       {"name": "box", "symbol": "Box"},
       {"name": "rb1", "symbol": "Radio", "x": 0, "y": 200},
       {"name": "rb2", "symbol": "Radio", "x": 0, "y": 400},
       {"name": "rb3", "symbol": "Radio", "x": 0, "y": 600}]},
    {"class": "Box", "kind": "clip", "placements": [{"symbol": "Sq"}]},
    {"class": "Radio", "kind": "clip", "frames": 2, "placements": [
       {"symbol": "Sq", "first": 1, "last": 2},
       {"name": "txtLabel", "symbol": "Label", "first": 1, "last": 2}]},
    {"class": "Label", "kind": "text", "width": 100, "height": 40, "text": "-"},
    {"class": "Sq", "kind": "shape", "rects": [{"x": 0, "y": 0, "width": 100, "height": 100}]}
  ]})";

ClassRegistry radioClasses() {
  ClassRegistry reg;
  // The name must match the "class" in the document, or rb1 to rb3 would not be built as
  // RadioButton.
  reg.add<RadioButton>("Radio");
  return reg;
}

struct Fixture : Harness {
  Fixture() : Harness(parseDocument(kDoc), radioClasses()) { rt->start(); }
  // Press and release share one point, so both land on the same target and count as a tap.
  void tap(double x, double y) {
    rt->pointerDown(x, y);
    rt->pointerUp(x, y);
  }
};

TEST(ElasticEase, StartsAndEndsOnItsEndsAndSwingsOnlyNearTheEnd) {
  struct Case {
    double t, low, high;
  };
  // Where low equals high the value is pinned exactly: times below 0 give 0 and times above 1 give
  // 1.
  for (Case c : {Case{-1, 0, 0}, Case{0, 0, 0}, Case{0.25, -0.01, 0.01}, Case{0.5, -0.05, 0.05},
                 Case{0.9, -0.3, 0.3}, Case{1, 1, 1}, Case{2, 1, 1}}) {
    double v = easeInElastic(c.t);
    EXPECT_GE(v, c.low) << "t=" << c.t;
    EXPECT_LE(v, c.high) << "t=" << c.t;
  }
  EXPECT_LT(easeInElastic(0.9), -0.2) << "dips below the start before the snap";
}

TEST(AlphaTween, FadesByTheClockAndCompletesOnceAtTheEnd) {
  Fixture h;
  auto* box = h.at("box");
  int done = 0;
  AlphaTween fade(*h.rt);
  // Arguments after the target are the final alpha, the duration in ms, the curve and the
  // completion call.
  fade.start(*box, 0, 500, easeLinear, [&] { ++done; });
  h.rt->advanceTo(250);
  EXPECT_NEAR(box->alpha(), 0.5, 1e-9);
  EXPECT_EQ(done, 0);
  h.rt->advanceTo(500);
  // Compared exactly: the end must set the final alpha itself, not a value that rounding left near
  // it.
  EXPECT_EQ(box->alpha(), 0);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(fade.running());
  EXPECT_FALSE(h.rt->animating()) << "nothing left to animate, so a window may sleep";
  h.rt->advanceTo(2000);
  EXPECT_EQ(done, 1);
}

TEST(AlphaTween, ANewFadeStartsFromTheAlphaReachedAndOnlyItCompletes) {
  Fixture h;
  auto* box = h.at("box");
  std::vector<std::string> done;
  AlphaTween fade(*h.rt);
  fade.start(*box, 0, 500, easeLinear, [&] { done.push_back("first"); });
  // 400 of 500 ms is 0.8 of the way from 1 to 0, which leaves 0.2.
  h.rt->advanceTo(400);
  EXPECT_NEAR(box->alpha(), 0.2, 1e-9);
  fade.start(*box, 1, 500, easeLinear, [&] { done.push_back("second"); });
  // The second fade began at 400, so 250 of its 500 ms have passed: 0.2 + 0.8 * 0.5 = 0.6.
  h.rt->advanceTo(650);
  EXPECT_NEAR(box->alpha(), 0.6, 1e-9) << "from 0.2, half way to 1";
  // Past 500, where the first fade would have ended, and 900, where the second does; only the
  // second may report.
  h.rt->advanceTo(1000);
  EXPECT_EQ(done, std::vector<std::string>{"second"});
  EXPECT_EQ(box->alpha(), 1);
}

TEST(AlphaTween, EndsWithoutACallWhenItsTargetOrItselfIsGone) {
  Fixture h;
  int done = 0;
  {
    AlphaTween fade(*h.rt);
    fade.start(*h.at("box"), 0, 500, easeLinear, [&] { ++done; });
  }
  h.rt->advanceTo(1000);
  AlphaTween fade(*h.rt);
  fade.start(*h.at("box"), 0, 500, easeLinear, [&] { ++done; });
  // The fade would have run until 1500 ms; taking its target away ends it without the completion
  // call.
  h.root().removeChild(h.at("box"));
  h.rt->advanceTo(2000);
  EXPECT_EQ(done, 0);
  EXPECT_FALSE(fade.running());
}

TEST(RadioGroup, KeepsOneSelectionShowsItAndReportsTapsAfterSelecting) {
  Fixture h;
  auto* rb1 = h.at<RadioButton>("rb1");
  auto* rb2 = h.at<RadioButton>("rb2");
  auto* rb3 = h.at<RadioButton>("rb3");
  rb1->setValue("5 USD");
  rb2->setValue("10 USD");
  rb3->setValue("20 USD");
  rb2->setLabel("$10");
  // Selected before it joins a group, so the group has to adopt a selection that already exists.
  rb2->setSelected(true);
  EXPECT_EQ(h.at<TextField>("rb2.txtLabel")->text(), "$10");
  EXPECT_EQ(rb2->currentFrame(), 2) << "the selected look";
  RadioGroup group("colorGrp");
  for (RadioButton* b : {rb1, rb2, rb3}) group.add(*b);
  EXPECT_EQ(group.size(), 3);
  ASSERT_EQ(group.selection(), rb2) << "the authored selection stands";
  std::vector<std::string> reported;
  // The listener reads the group's selection, so it reports the tapped button only if the group
  // selects before it passes the tap on.
  group.addListener(ev::Tap, h.root(), "onTap",
                    [&](Event&) { reported.push_back(group.selection()->value()); });
  h.tap(50, 650);  // rb3
  EXPECT_EQ(group.selection(), rb3);
  EXPECT_FALSE(rb2->selected());
  EXPECT_EQ(rb2->currentFrame(), 1);
  EXPECT_EQ(rb3->currentFrame(), 2);
  h.tap(50, 250);  // rb1
  EXPECT_EQ(reported, (std::vector<std::string>{"20 USD", "5 USD"}));
  // rb1 is the selected button at this point. Removing it shrinks the group from 3 to 2, and no
  // other member takes over the selection.
  h.root().removeChild(rb1);
  EXPECT_EQ(group.size(), 2);
  EXPECT_EQ(group.selection(), nullptr) << "the selected member is gone";
}

}  // namespace
}  // namespace zl
