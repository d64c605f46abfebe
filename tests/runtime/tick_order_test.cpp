// Which clips a tick advances and in what order, and when the runtime has nothing due.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/fixture.h"

namespace zl {
namespace {

using test::Harness;

// Root (stopped) holds three playing clips P0..P2 of class Beat; each Beat holds a playing Inner.
// Every frame entry of a Beat or Inner after the first is written to the trace.
Document beats() {
  return parseDocument(R"({"root": "Root", "symbols": [
    {"class": "Root", "kind": "clip", "stops": [1], "placements": [
      {"name": "P0", "symbol": "Beat"}, {"name": "P1", "symbol": "Beat"},
      {"name": "P2", "symbol": "Beat"}]},
    {"class": "Beat", "kind": "clip", "frames": 4, "placements": [
      {"name": "in", "symbol": "Inner", "last": 4}]},
    {"class": "Inner", "kind": "clip", "frames": 4},
    {"class": "Still", "kind": "clip", "frames": 1}]})");
}

struct Trace {
  std::vector<std::string> lines;
  std::function<void(Clip&, int)> hook;  // runs inside an entry, after it is written down
};

class Traced : public Clip {
 public:
  Traced(Runtime& rt, const SymbolDef& s, Trace& t) : Clip(rt, s) {
    for (int f = 2; f <= totalFrames(); ++f)
      addFrameScript(f, [this, f, &t] {
        std::string who =
            parent() && parent() != runtime().root() ? parent()->name() + "." + name() : name();
        t.lines.push_back(who + ":" + std::to_string(f));
        if (t.hook) t.hook(*this, f);
      });
  }
};

struct TracedBook {
  TracedBook() {
    ClassRegistry reg;
    for (const char* c : {"Beat", "Inner"})
      reg.add(c, [this](Runtime& rt, const SymbolDef& s) {
        return std::make_unique<Traced>(rt, s, trace);
      });
    h = std::make_unique<Harness>(beats(), std::move(reg));
    h->rt->start();
  }
  Clip* clip(const std::string& path) { return h->at<Clip>(path); }
  std::vector<std::string> tick() {
    trace.lines.clear();
    h->rt->advanceFrames(1);
    return trace.lines;
  }
  Trace trace;
  std::unique_ptr<Harness> h;
};

using Lines = std::vector<std::string>;

TEST(TickOrder, ParentsFirstThenByWhenEachBeganToPlay) {
  TracedBook b;
  EXPECT_EQ(b.tick(), (Lines{"P0:2", "P1:2", "P2:2", "P0.in:2", "P1.in:2", "P2.in:2"}));
  // Stopped and played again: it now comes after its peers, at its own depth.
  b.clip("P0")->stop();
  b.clip("P0")->play();
  b.clip("P1.in")->stop();
  b.clip("P1.in")->play();
  EXPECT_EQ(b.tick(), (Lines{"P1:3", "P2:3", "P0:3", "P0.in:3", "P2.in:3", "P1.in:3"}));
  b.clip("P2")->stop();
  EXPECT_EQ(b.tick(), (Lines{"P1:4", "P0:4", "P0.in:4", "P2.in:4", "P1.in:4"}));
}

TEST(TickOrder, ClipsChangedDuringATickFollowItsStart) {
  struct Case {
    const char* what;
    std::function<void(Clip&, int)> hook;
    Lines expected;
  };
  const std::vector<Case> cases = {
      {"a clip destroyed by an earlier entry does not advance",
       [](Clip& c, int) {
         if (c.name() == "P0") c.runtime().root()->removeChild(c.runtime().root()->child("P2"));
       },
       {"P0:2", "P1:2", "P0.in:2", "P1.in:2"}},
      {"a clip stopped by an earlier entry does not advance",
       [](Clip& c, int) {
         if (c.name() == "P0") static_cast<Clip*>(c.runtime().root()->child("P1"))->stop();
       },
       {"P0:2", "P2:2", "P0.in:2", "P1.in:2", "P2.in:2"}},
      {"a clip stopped and played again within the tick still advances",
       [](Clip& c, int) {
         if (c.name() != "P0") return;
         auto* p1 = static_cast<Clip*>(c.runtime().root()->child("P1"));
         p1->stop();
         p1->play();
       },
       {"P0:2", "P1:2", "P2:2", "P0.in:2", "P1.in:2", "P2.in:2"}},
      {"a clip taken off the stage during the tick still advances: it played when it began",
       [](Clip& c, int) {
         static std::unique_ptr<DisplayObject> kept;
         if (c.name() == "P0")
           kept = c.runtime().root()->removeChild(c.runtime().root()->child("P1"));
         if (c.name() == "P2") kept.reset();  // ends it before its child's turn
       },
       {"P0:2", "P1:2", "P2:2", "P0.in:2", "P2.in:2"}},
  };
  for (const Case& k : cases) {
    TracedBook b;
    b.trace.hook = k.hook;
    EXPECT_EQ(b.tick(), k.expected) << k.what;
  }
}

TEST(TickOrder, AClipBuiltDuringATickWaitsForTheNext) {
  TracedBook b;
  b.trace.hook = [](Clip& c, int f) {
    if (c.name() == "P0" && f == 2) c.runtime().root()->addChild(c.runtime().create("Beat"));
  };
  EXPECT_EQ(b.tick(), (Lines{"P0:2", "P1:2", "P2:2", "P0.in:2", "P1.in:2", "P2.in:2"}));
  b.trace.hook = nullptr;
  Lines next = b.tick();
  EXPECT_EQ(next.size(), 8u) << "the newcomer and its child advance from the next tick";
  EXPECT_EQ(next[3], ":2");
}

TEST(TickOrder, NothingIsDueWhileNothingPlays) {
  TracedBook b;
  Runtime& rt = *b.h->rt;
  EXPECT_TRUE(rt.ticksWanted());
  EXPECT_NEAR(rt.nextDue(), 1000.0 / 24, 1e-9);
  for (const char* p : {"P0", "P1", "P2", "P0.in", "P1.in", "P2.in"}) b.clip(p)->stop();
  rt.root()->addChild(rt.create("Still"));  // a clip of one frame plays without moving
  EXPECT_FALSE(rt.ticksWanted());
  EXPECT_TRUE(std::isinf(rt.nextDue()));

  Container owner(rt, "Owner");
  bool fired = false;
  rt.setTimeout(owner, 500, [&] { fired = true; });
  EXPECT_DOUBLE_EQ(rt.nextDue(), 500) << "a timer is due on its own";

  // Ticks skipped while nothing plays are still counted, and the timer fires at its time.
  rt.advanceTo(499);
  EXPECT_FALSE(fired);
  EXPECT_EQ(rt.tickCount(), static_cast<long>(std::floor(499 * 24 / 1000.0)));
  rt.advanceTo(10000);
  EXPECT_TRUE(fired);
  EXPECT_EQ(rt.tickCount(), 240);
  EXPECT_DOUBLE_EQ(rt.now(), 10000);

  // A clip taken off the stage does not keep ticks due; played on the stage, it does.
  b.clip("P0")->play();
  EXPECT_TRUE(rt.ticksWanted());
  std::unique_ptr<DisplayObject> off = rt.root()->removeChild(b.clip("P0"));
  EXPECT_FALSE(rt.ticksWanted());
  rt.root()->addChild(std::move(off));
  EXPECT_TRUE(rt.ticksWanted());
  EXPECT_NEAR(rt.nextDue(), 241 * 1000.0 / 24, 1e-9);

  // An enter-frame listener wants every tick, whether or not anything plays.
  b.clip("P0")->stop();
  rt.addEnterFrame(owner, "beat", [] {});
  EXPECT_TRUE(rt.ticksWanted());
  rt.removeEnterFrame(owner, "beat");
  EXPECT_FALSE(rt.ticksWanted());

  // One that says when it has work keeps ticks due only then, and still runs on every tick
  // that happens for another reason.
  bool work = false;
  int runs = 0;
  rt.addEnterFrame(
      owner, "check", [&] { ++runs; }, [&] { return work; });
  EXPECT_FALSE(rt.ticksWanted());
  EXPECT_EQ(rt.nextDue(), std::numeric_limits<double>::infinity());
  work = true;
  EXPECT_NEAR(rt.nextDue(), (rt.tickCount() + 1) * 1000.0 / 24, 1e-9);
  rt.advanceFrames(1);
  EXPECT_EQ(runs, 1);
  work = false;
  b.clip("P0")->play();
  rt.advanceFrames(2);
  EXPECT_EQ(runs, 3) << "runs on the ticks the playing clip makes";
  b.clip("P0")->stop();
  rt.advanceTo(rt.now() + 1000);
  EXPECT_EQ(runs, 3) << "no tick is made for it while it has nothing to do";
}

TEST(TickOrder, ATimerThatStartsAClipIsFollowedByTheTickAtItsTime) {
  TracedBook b;
  Runtime& rt = *b.h->rt;
  for (const char* p : {"P0", "P1", "P2", "P0.in", "P1.in", "P2.in"}) b.clip(p)->stop();
  Container owner(rt, "Owner");
  // Due exactly on tick 12: the timer goes first, so that very tick advances P1.
  rt.setTimeout(owner, 500, [&] { b.clip("P1")->play(); });
  b.trace.lines.clear();
  rt.advanceTo(500);
  EXPECT_EQ(b.trace.lines, (Lines{"P1:2"}));
  EXPECT_EQ(rt.tickCount(), 12);
}

}  // namespace
}  // namespace zl
