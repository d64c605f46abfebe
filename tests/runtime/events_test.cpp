// Pointer events, hit testing, bubbling, keyed listeners, keys and timers.

#include <gtest/gtest.h>

#include "tests/support/fixture.h"

namespace zl {
namespace {

using test::Harness;

// A harness on the fixture document whose runtime has already started, with a log of the events
// heard.
struct Started : Harness {
  Started() : Harness(test::fixtureDocument()) { rt->start(); }
  std::vector<std::string> seen;
  // The listener key is always "rec", and adding the same key twice for one owner runs once, so a
  // test should record a given object and type a single time.
  void record(DisplayObject* o, const char* type, const Lifetime& owner, const std::string& tag) {
    o->addListener(type, owner, "rec",
                   [this, tag](Event& e) { seen.push_back(tag + ":" + e.type()); });
  }
};

TEST(Events, ListenerAddedTwiceRunsOnceAndDiesWithItsOwner) {
  Started h;
  auto* btn = h.at("btnGo");
  int calls = 0;
  {
    // The inner block ends this owner's life while the button lives on. Both adds use the same
    // type, owner and key, so one tap makes one call; after the block the same tap must add none.
    Container owner(*h.rt, "Owner");
    for (int i = 0; i < 2; ++i) btn->addListener(ev::Tap, owner, "onTap", [&](Event&) { ++calls; });
    h.rt->pointerDown(110, 610);
    h.rt->pointerUp(110, 610);
    EXPECT_EQ(calls, 1);
  }
  h.rt->pointerDown(110, 610);
  h.rt->pointerUp(110, 610);
  EXPECT_EQ(calls, 1) << "the owner is gone, so is its listener";
}

// An owner destroyed by an earlier handler of the same event or tick: its own handler, already
// in the list being run, must not run after it.
TEST(Events, AnOwnerDestroyedMidDispatchHearsNothingMore) {
  Started h;
  auto* btn = h.at("btnGo");
  // Held by pointer so that the first handler can destroy it in the middle of a dispatch. The same
  // pattern is then repeated for enter-frame listeners, animators and key listeners, with a new
  // owner every time.
  auto later = std::make_unique<Container>(*h.rt, "Later");
  std::vector<std::string> ran;
  btn->addListener(ev::Tap, h.root(), "first", [&](Event&) {
    ran.push_back("first");
    later.reset();
  });
  btn->addListener(ev::Tap, *later, "second", [&](Event&) { ran.push_back("second"); });
  h.rt->pointerDown(110, 610);
  h.rt->pointerUp(110, 610);
  EXPECT_EQ(ran, (std::vector<std::string>{"first"})) << "a listener";

  ran.clear();
  later = std::make_unique<Container>(*h.rt, "Later");
  h.rt->addEnterFrame(h.root(), "first", [&] {
    ran.push_back("first");
    later.reset();
  });
  h.rt->addEnterFrame(*later, "second", [&] { ran.push_back("second"); });
  h.rt->advanceFrames(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"first"})) << "an enter-frame listener";
  // The root outlives this part, so its listener is taken off by hand; the second one went with
  // its owner.
  h.rt->removeEnterFrame(h.root(), "first");

  ran.clear();
  later = std::make_unique<Container>(*h.rt, "Later");
  h.rt->addAnimator(h.root(), "first", [&] {
    ran.push_back("first");
    later.reset();
  });
  h.rt->addAnimator(*later, "second", [&] { ran.push_back("second"); });
  // Animators run on any step of the clock, so 5 ms is enough and no tick has to fall due.
  h.rt->advanceTo(h.rt->now() + 5);
  EXPECT_EQ(ran, (std::vector<std::string>{"first"})) << "an animator";
  h.rt->removeAnimator(h.root(), "first");

  ran.clear();
  later = std::make_unique<Container>(*h.rt, "Later");
  h.rt->addKeyListener(h.root(), "first", [&](Event&) {
    ran.push_back("first");
    later.reset();
  });
  h.rt->addKeyListener(*later, "second", [&](Event&) { ran.push_back("second"); });
  h.rt->keyDown(Key::Back, 0);
  EXPECT_EQ(ran, (std::vector<std::string>{"first"})) << "a key listener";
}

TEST(Events, PointerEventsBubbleToTheStage) {
  Started h;
  auto* btn = h.at("btnGo");
  // Added from the inside out, but the order expected below is that of the bubble: target, root,
  // stage.
  h.record(btn, ev::PointerDown, h.root(), "btn");
  h.record(&h.root(), ev::PointerDown, h.root(), "root");
  h.record(&h.rt->stage(), ev::PointerDown, h.root(), "stage");
  h.rt->pointerDown(110, 610);
  EXPECT_EQ(h.seen,
            (std::vector<std::string>{"btn:pointerDown", "root:pointerDown", "stage:pointerDown"}));
  // A press on nothing reaches the stage alone.
  h.seen.clear();
  h.rt->pointerDown(700, 1300);
  EXPECT_EQ(h.seen, (std::vector<std::string>{"stage:pointerDown"}));
}

TEST(Events, StopPropagationEndsTheBubble) {
  Started h;
  auto* btn = h.at("btnGo");
  // The event is stopped at its target, so neither the root nor the stage may hear of it.
  btn->addListener(ev::PointerDown, h.root(), "stop", [](Event& e) { e.stopPropagation(); });
  h.record(&h.rt->stage(), ev::PointerDown, h.root(), "stage");
  h.rt->pointerDown(110, 610);
  EXPECT_TRUE(h.seen.empty());
}

TEST(Events, HitTestSkipsHiddenAndPassesDrawingsToTheirClip) {
  Started h;
  // mcHidden lies over btnGo but is hidden: the button is hit.
  EXPECT_EQ(h.rt->hitTest(110, 610), h.at("btnGo"));
  // Being visible is what counts for a hit: once shown, the clip covers the button, and fading it
  // out afterwards does not uncover it.
  h.at("mcHidden")->setVisible(true);
  EXPECT_EQ(h.rt->hitTest(110, 610), h.at("mcHidden")) << "a shape passes its hit to its clip";
  h.at("mcHidden")->setAlpha(0);
  EXPECT_EQ(h.rt->hitTest(110, 610), h.at("mcHidden")) << "alpha 0 is still hit";
  // The root background shape hands its hit to the root; outside everything there is no target.
  EXPECT_EQ(h.rt->hitTest(5, 5), &h.root());
  EXPECT_EQ(h.rt->hitTest(700, 1300), nullptr);
}

TEST(Events, TapNeedsPressAndReleaseOnOneTargetTouchEndDoesNot) {
  Started h;
  auto* btn = h.at("btnGo");
  auto* a = h.at("mcA");
  // Both objects listen for all four types, so an event sent to the wrong one would show up in the
  // log. The handler copies o and type, which change as the loops go on, and logs when the event
  // names o as its current target.
  for (auto* o : {btn, a})
    for (const char* type : {ev::PointerUp, ev::TouchEnd, ev::Tap, ev::Click})
      o->addListener(type, h.root(), type, [&h, o, type](Event& e) {
        if (e.currentTarget() == o) h.seen.push_back(o->name() + ":" + type);
      });
  h.rt->pointerDown(20, 30);  // on mcA
  h.rt->pointerUp(110, 610);  // on btnGo
  // The release goes to the object under it, btnGo, not to the one pressed. No tap or click
  // follows on either.
  EXPECT_EQ(h.seen, (std::vector<std::string>{"btnGo:pointerUp", "btnGo:touchEnd"}));
  h.seen.clear();
  h.rt->pointerDown(110, 610);
  // Released one unit away in both directions but on the same target, so it still makes a tap,
  // followed by a click.
  h.rt->pointerUp(111, 611);
  EXPECT_EQ(h.seen, (std::vector<std::string>{"btnGo:pointerUp", "btnGo:touchEnd", "btnGo:tap",
                                              "btnGo:click"}));
}

TEST(Events, TargetRemovedByAHandlerHearsNothingMore) {
  Started h;
  auto* a = h.at("mcA");
  int later = 0;
  // Frame 4 has no mcA, so the first handler removes the very object that is being told. The owner
  // of the second handler, the root, lives on: here it is the target's removal that has to end the
  // dispatch.
  a->addListener(ev::PointerDown, h.root(), "first", [&](Event&) { h.root().gotoAndStop(4); });
  a->addListener(ev::PointerDown, h.root(), "second", [&](Event&) { ++later; });
  h.rt->pointerDown(20, 30);
  EXPECT_EQ(later, 0);
  EXPECT_EQ(h.at("mcA"), nullptr);
}

TEST(Events, CustomEventsBubbleWhenAsked) {
  Started h;
  int atRoot = 0;
  h.root().addListener("HELLO", h.root(), "hello", [&](Event&) { ++atRoot; });
  // An event does not bubble unless the second argument asks for it. The quiet one stays at mcA,
  // while the loud one climbs from mcInner through mcA to the root, so the count is 1.
  Event quiet("HELLO");
  h.at("mcA")->dispatch(quiet);
  Event loud("HELLO", true);
  h.at("mcA")->find("mcInner")->dispatch(loud);
  EXPECT_EQ(atRoot, 1);
}

TEST(Keys, ListenersMayPreventAndStopThenTheFocusedTextTypes) {
  Started h;
  auto* input = h.at<TextField>("txtIn");
  std::vector<std::string> order;
  h.rt->addKeyListener(h.root(), "first", [&](Event& e) {
    order.push_back("first");
    if (static_cast<KeyEvent&>(e).key == Key::Back) {
      e.preventDefault();
      e.stopPropagation();
    }
  });
  // Same owner and key as before but another handler: the log shows "first" and not "again", so
  // the earlier handler is kept. "second" is silent because the first one stops the event.
  h.rt->addKeyListener(h.root(), "first", [&](Event&) { order.push_back("again"); });
  h.rt->addKeyListener(h.root(), "second", [&](Event&) { order.push_back("second"); });
  h.rt->keyDown(Key::Back);
  EXPECT_EQ(order, (std::vector<std::string>{"first"}));
  EXPECT_FALSE(h.platform.exited()) << "Back's default action was prevented";

  h.rt->focus(input);
  // The listeners run for these keys as well, but prevent nothing other than Back, so the
  // characters reach the field. The a is not allowed there and is dropped.
  for (char32_t c : std::u32string(U"0a7")) h.rt->keyDown(Key::Character, c);
  EXPECT_EQ(input->text(), "07") << "only allowed characters are typed";
  h.rt->keyDown(Key::Backspace);
  EXPECT_EQ(input->text(), "0");
}

TEST(Timers, FireInDueOrderBetweenTicksAndDieWithTheirOwner) {
  Started h;
  std::vector<std::string> order;
  auto owner = std::make_unique<Container>(*h.rt, "Owner");
  // Set before the 10 ms timer yet run after it: due time decides, and for two timers due together
  // the order in which they were set. The tick count shows where each falls: 0 before the first
  // tick at 41.7 ms, 1 after it.
  h.rt->setTimeout(*h.rt, 50, [&] { order.push_back("t50@" + std::to_string(h.rt->tickCount())); });
  h.rt->setTimeout(*h.rt, 10, [&] { order.push_back("t10@" + std::to_string(h.rt->tickCount())); });
  h.rt->setTimeout(*owner, 20, [&] { order.push_back("dead"); });
  h.rt->setTimeout(*h.rt, 50, [&] { order.push_back("t50b"); });
  owner.reset();
  h.rt->advanceTo(100);
  // Ticks fall at 41.7 and 83.3 ms.
  EXPECT_EQ(order, (std::vector<std::string>{"t10@0", "t50@1", "t50b"}));
  // The clock ends at the time asked for and not at the last tick, 83.3.
  EXPECT_EQ(h.rt->now(), 100);
}

TEST(Timers, EnterFrameRunsEveryTickKeyedByOwner) {
  Started h;
  int n = 0;
  // Added twice under one key, so three ticks give 3 and not 6.
  for (int i = 0; i < 2; ++i) h.rt->addEnterFrame(h.root(), "count", [&] { ++n; });
  h.rt->advanceFrames(3);
  EXPECT_EQ(n, 3) << "runs while the root is stopped, once per tick";
  h.rt->removeEnterFrame(h.root(), "count");
  h.rt->advanceFrames(1);
  EXPECT_EQ(n, 3);
}

TEST(Timers, AnimatorsRunAtEveryClockStepNotOnlyOnTicks) {
  Started h;
  std::vector<double> at;
  auto owner = std::make_unique<Container>(*h.rt, "Glide");
  for (int i = 0; i < 2; ++i)
    h.rt->addAnimator(*owner, "glide", [&] { at.push_back(h.rt->now()); });
  EXPECT_TRUE(h.rt->animating());
  h.rt->advanceTo(16);  // a display refresh between two ticks
  h.rt->advanceTo(33);
  h.rt->advanceTo(50);
  // The steps to 16 and 33 come before the first tick. The step from 33 to 50 passes the tick at
  // 41.7 and still makes a single call, at 50.
  EXPECT_EQ(at, (std::vector<double>{16, 33, 50}));
  owner.reset();
  EXPECT_FALSE(h.rt->animating()) << "an animator dies with its owner";
  h.rt->advanceTo(66);
  EXPECT_EQ(at.size(), 3u);
}

}  // namespace
}  // namespace zl
