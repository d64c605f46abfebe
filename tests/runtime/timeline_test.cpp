// Frame entry, placements, labels and nesting on a small fixture document.

#include <gtest/gtest.h>

#include "tests/support/fixture.h"

namespace zl {
namespace {

using test::Harness;

// Clips keep a reference to this, so the tests declare it before their Harness: locals are
// destroyed in reverse order and the trace outlives the clips.
struct Trace {
  std::vector<std::string> lines;
};

// A clip class that records each frame it enters.
class Recorder : public Clip {
 public:
  Recorder(Runtime& rt, const SymbolDef& s, Trace& t) : Clip(rt, s) {
    // Frame 1 is included, so the entry made at start is recorded too. An action there also
    // displaces the authored stop, so a recorded Root plays on.
    for (int f = 1; f <= totalFrames(); ++f)
      addFrameScript(f, [this, f, &t] { t.lines.push_back(pathName() + ":" + std::to_string(f)); });
  }
};

// Only the listed classes record, which lets a test count the entries of one class alone.
ClassRegistry recorders(Trace& t, std::initializer_list<const char*> classes) {
  ClassRegistry reg;
  for (const char* c : classes)
    reg.add(c,
            [&t](Runtime& rt, const SymbolDef& s) { return std::make_unique<Recorder>(rt, s, t); });
  return reg;
}

TEST(Timeline, EntryRunsOwnActionThenNewChildrenDepthFirst) {
  Trace t;
  Harness h(test::fixtureDocument(), recorders(t, {"Root", "Child", "Inner"}));
  h.rt->start();
  // mcHidden is hidden but still a timeline child: it enters like the others.
  EXPECT_EQ(t.lines,
            (std::vector<std::string>{"Root:1", "mcA:1", "mcInner:1", "mcHidden:1", "mcInner:1"}));
}

TEST(Timeline, PlacementsStartContinueAndEnd) {
  Harness h(test::fixtureDocument());
  h.rt->start();
  Clip& root = h.root();
  EXPECT_TRUE(h.at("mcA"));
  EXPECT_FALSE(h.at("mcB"));
  // Ref does not keep its target alive; it turns empty when the instance is destroyed, which the
  // check after frame 4 uses.
  Ref<DisplayObject> a(h.at("mcA"));

  root.gotoAndStop(2);
  EXPECT_EQ(a.get(), h.at("mcA")) << "a placement that continues keeps its instance";
  ASSERT_TRUE(h.at("mcB"));
  // Depth order: mcB lies above mcA and below the button.
  const auto& kids = root.children();
  // Gives a child's place in the list, where later means higher in depth. A missing name gives -1,
  // so an absent btnGo would fail the second comparison.
  auto index = [&](const char* n) {
    for (size_t i = 0; i < kids.size(); ++i)
      if (kids[i]->name() == n) return static_cast<int>(i);
    return -1;
  };
  EXPECT_LT(index("mcA"), index("mcB"));
  EXPECT_LT(index("mcB"), index("btnGo"));

  root.gotoAndStop(4);
  EXPECT_FALSE(a) << "a placement that ends destroys its instance";
  EXPECT_TRUE(h.at("mcB"));
}

TEST(Timeline, GotoCurrentFrameEntersNothingButChangesPlaying) {
  Trace t;
  Harness h(test::fixtureDocument(), recorders(t, {"Child"}));
  h.rt->start();
  auto* a = h.at<Clip>("mcA");
  // The clip is put on frame 3 first, so the count taken next already includes that entry and
  // going to 3 again can be seen to add none.
  a->gotoAndStop(3);
  size_t before = t.lines.size();
  a->gotoAndPlay(3);
  EXPECT_EQ(t.lines.size(), before);
  EXPECT_TRUE(a->isPlaying());
  a->gotoAndStop("end");
  EXPECT_EQ(t.lines.back(), "mcA:4");
  EXPECT_EQ(a->currentLabel(), "end");
  EXPECT_FALSE(a->isPlaying());
}

TEST(Timeline, AuthoredStopRunsOnlyWithoutAClassAction) {
  Harness plain(test::fixtureDocument());
  plain.rt->start();
  EXPECT_FALSE(plain.root().isPlaying()) << "frame 1 carries an authored stop";

  Trace t;
  Harness withClass(test::fixtureDocument(), recorders(t, {"Root"}));
  withClass.rt->start();
  EXPECT_TRUE(withClass.root().isPlaying()) << "the class's own frame-1 action replaces the stop";
}

class LabelJumper : public Clip {
 public:
  LabelJumper(Runtime& rt, const SymbolDef& s, Trace& t) : Clip(rt, s) {
    // The failed jump leaves the action by a throw, so "after" would be written only if a missing
    // label were ignored.
    addFrameScript(2, [this, &t] {
      t.lines.push_back("before");
      gotoAndStop("nowhere");
      t.lines.push_back("after");
    });
  }
};

TEST(Timeline, MissingLabelEndsTheOutermostActionSilently) {
  Trace t;
  ClassRegistry reg;
  reg.add("Child", [&t](Runtime& rt, const SymbolDef& s) {
    return std::make_unique<LabelJumper>(rt, s, t);
  });
  Harness h(test::fixtureDocument(), std::move(reg));
  h.rt->start();
  auto* a = h.at<Clip>("mcA");
  a->stop();
  bool afterOuter = false;
  // A timer is an outermost callback: the throw ends it, and the next one still runs.
  h.rt->setTimeout(*h.rt, 10, [&] {
    h.root().gotoAndStop(2);  // enters mcB, whose frame 1 has no jump
    a->gotoAndStop(2);
    afterOuter = true;
  });
  bool nextTimer = false;
  h.rt->setTimeout(*h.rt, 20, [&] { nextTimer = true; });
  // At 24 frames per second the first tick falls at about 41.7 ms, so up to 30 ms only the two
  // timers run.
  h.rt->advanceTo(30);
  EXPECT_EQ(t.lines, (std::vector<std::string>{"before"}));
  EXPECT_FALSE(afterOuter);
  EXPECT_TRUE(nextTimer);
  // The clip had moved to frame 2 before that frame's action threw, and the throw does not undo
  // the move.
  EXPECT_EQ(a->currentFrame(), 2);
  EXPECT_TRUE(h.platform.logLines().empty()) << "a missing label is not reported";
}

// Two clips sending each other back and forth without end.
class PingPong : public Clip {
 public:
  // One clip goes back and forth between its own frames 2 and 3. Each jump enters the other frame
  // inside the running action, so nesting deepens with every entry. Counting before the jump
  // includes the entry whose jump is cut off.
  PingPong(Runtime& rt, const SymbolDef& s, int& entries) : Clip(rt, s) {
    addFrameScript(2, [this, &entries] {
      ++entries;
      gotoAndStop(3);
    });
    addFrameScript(3, [this, &entries] {
      ++entries;
      gotoAndStop(2);
    });
  }
};

TEST(Timeline, NestingLimitCutsOffEndlessEntries) {
  int entries = 0;
  ClassRegistry reg;
  reg.add("Child", [&entries](Runtime& rt, const SymbolDef& s) {
    return std::make_unique<PingPong>(rt, s, entries);
  });
  Harness h(test::fixtureDocument(), std::move(reg));
  h.rt->start();
  h.at<Clip>("mcA")->gotoAndStop(2);
  EXPECT_GE(entries, Runtime::kNestingLimit - 2);
  EXPECT_LE(entries, Runtime::kNestingLimit + 2);
  ASSERT_FALSE(h.platform.logLines().empty());
  EXPECT_NE(h.platform.logLines().back().find("nest"), std::string::npos);
  // The runtime goes on working afterwards.
  h.root().gotoAndStop(5);
  EXPECT_EQ(h.root().currentLabel(), "main");
}

TEST(Timeline, TickAdvancesPlayingClipsAndLoops) {
  Harness h(test::fixtureDocument());
  h.rt->start();
  auto* a = h.at<Clip>("mcA");
  ASSERT_TRUE(a->isPlaying());
  // The clip has four frames: three ticks take it from 1 to 4, and the fourth wraps it. The clock
  // then stands at 4 * 1000 / 24, about 166.7 ms.
  h.rt->advanceFrames(3);
  EXPECT_EQ(a->currentFrame(), 4);
  h.rt->advanceFrames(1);
  EXPECT_EQ(a->currentFrame(), 1) << "after its last frame a playing clip goes to frame 1";
  EXPECT_EQ(h.root().currentFrame(), 1) << "the stopped root stays";
  EXPECT_EQ(h.rt->tickCount(), 4);
  EXPECT_NEAR(h.rt->now(), 4 * 1000.0 / 24, 1e-9);
}

TEST(Timeline, OnlyVisibleChangesAskForARedraw) {
  Harness h(test::fixtureDocument());
  h.rt->start();
  h.root().gotoAndStop("main");
  // These clips are stopped so that their own frame changes cannot alter the version; a name not
  // placed on this frame is skipped.
  for (const char* name : {"mcA", "mcB", "mcHidden"})
    if (auto* c = h.at<Clip>(name)) c->stop();
  // Done before the version is read, so this visible change is not counted.
  h.at<Clip>("mcB")->find("mcInner")->setVisible(true);
  auto* voice = h.at<Clip>("mcSound0");
  ASSERT_TRUE(voice && voice->isPlaying());
  unsigned long before = h.rt->version();
  h.rt->advanceFrames(5);  // the sound-only clip plays on: nothing to draw
  EXPECT_EQ(h.rt->version(), before);
  h.root().gotoAndStop(6);  // the voice's placement ends
  EXPECT_NE(h.rt->version(), before);
}

}  // namespace
}  // namespace zl
