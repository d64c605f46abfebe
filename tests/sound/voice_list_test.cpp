// The voices every platform hands the mixer, read from a small document: two clips streaming
// the same file, one whose file the platform refuses, one that leaves, and a library sound.

#include "runtime/sound/voice_list.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/support/fixture.h"

namespace zl {
namespace {

// Root stops on frame 1 and mcGone is placed on that frame only, so moving Root to frame 2 takes
// it off while the other three stay. Each 48-frame clip lasts 2 s at 24 frames a second, the
// length of its stream.
constexpr const char* kDoc = R"({"stage": {"width": 100, "height": 100}, "frameRate": 24,
 "root": "Root",
 "sounds": {"beep": {"file": "audio/beep.opus", "seconds": 0.5}},
 "symbols": [
  {"class": "Root", "kind": "clip", "frames": 2, "stops": [1], "placements": [
    {"name": "mcA", "symbol": "Voice", "first": 1, "last": 2, "depth": 0},
    {"name": "mcB", "symbol": "Voice", "first": 1, "last": 2, "depth": 1},
    {"name": "mcOut", "symbol": "Outside", "first": 1, "last": 2, "depth": 2},
    {"name": "mcGone", "symbol": "Other", "first": 1, "last": 1, "depth": 3}]},
  {"class": "Voice", "kind": "clip", "frames": 48, "stream": {"file": "audio/voice.opus",
   "seconds": 2}},
  {"class": "Outside", "kind": "clip", "frames": 48, "stream": {"file": "../voice.opus",
   "seconds": 2}},
  {"class": "Other", "kind": "clip", "frames": 48, "stream": {"file": "audio/other.opus",
   "seconds": 2}}]})";

struct VoiceList : ::testing::Test {
  VoiceList() : h(parseDocument(kDoc)) { h.rt->start(); }
  // A platform's resolver: files under audio/ are in the bundle, anything else is refused.
  std::vector<VoiceRequest> voices() {
    // Each file is noted before the answer is given, so `asked` also holds the refused ones;
    // nullopt is the refusal.
    return voicesToMix(h.rt->sound(), [this](const std::string& file) {
      asked.insert(file);
      return file.rfind("audio/", 0) == 0 ? std::optional<std::string>("/b/" + file) : std::nullopt;
    });
  }
  // The result points into `vs`, so it is good only as long as that vector lives unchanged;
  // nullptr means no voice has that key.
  const VoiceRequest* of(const std::vector<VoiceRequest>& vs, const void* key) {
    for (const VoiceRequest& v : vs)
      if (v.key == key) return &v;
    return nullptr;
  }
  test::Harness h;
  std::set<std::string> asked;
};

TEST_F(VoiceList, EachStreamAndChannelUnderItsResolvedPathKeyedByItsOwner) {
  auto* a = h.at<Clip>("mcA");
  auto* b = h.at<Clip>("mcB");
  ASSERT_TRUE(a && b);
  // Frame 10 begins 9 frames after the first, so the stopped clip is expected at 9 / 24 = 0.375 s
  // however far the clock runs.
  b->gotoAndStop(10);
  h.rt->advanceTo(100);  // mcA enters frame 3; the channel starts here
  auto beep = h.rt->sound().play("beep");
  h.rt->advanceTo(200);
  const std::vector<VoiceRequest> vs = voices();

  struct Want {
    const char* what;
    const void* key;
    const char* path;
    double position;
    bool audible;
  };
  // The clock reads 200 ms: mcA and mcGone have played 0.2 s since the start, the beep 0.1 s since
  // 100 ms. Frame 5, reached by then, begins at 4 / 24 = 0.167 s, so a playing voice's position
  // has to follow the clock and not the frame.
  const Want wants[] = {
      {"playing since the start", a, "/b/audio/voice.opus", 0.2, true},
      {"stopped clip, same file", b, "/b/audio/voice.opus", 9.0 / 24, false},
      {"another file", h.at<Clip>("mcGone"), "/b/audio/other.opus", 0.2, true},
      {"library sound", beep.get(), "/b/audio/beep.opus", 0.1, true},
  };
  ASSERT_EQ(vs.size(), std::size(wants)) << "the refused file is left out";
  for (const Want& w : wants) {
    SCOPED_TRACE(w.what);
    const VoiceRequest* v = of(vs, w.key);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->path, w.path);
    EXPECT_EQ(v->audible, w.audible);
    EXPECT_NEAR(v->positionSeconds, w.position, 1e-9);
  }
  EXPECT_TRUE(asked.count("../voice.opus")) << "the platform decides what it refuses";
}

TEST_F(VoiceList, VoicesFollowTheModelAsSoundsEndAndClipsLeave) {
  auto beep = h.rt->sound().play("beep");
  ASSERT_TRUE(of(voices(), h.at<Clip>("mcGone")));
  h.rt->advanceTo(600);  // the beep has played its half second
  std::vector<VoiceRequest> vs = voices();
  ASSERT_TRUE(of(vs, beep.get()));
  EXPECT_FALSE(of(vs, beep.get())->audible) << "an ended sound is silent";

  h.root().gotoAndStop(2);  // mcGone's placement ends
  vs = voices();
  // mcA, mcB and the ended beep remain; mcOut was not listed before either, its file being
  // refused.
  ASSERT_EQ(vs.size(), 3u);
  for (const VoiceRequest& v : vs) EXPECT_NE(v.path, "/b/audio/other.opus") << "left the stage";

  h.rt->sound().stopAll();
  vs = voices();
  // Of those three only the beep is a channel; mcA and mcB stay listed.
  ASSERT_EQ(vs.size(), 2u) << "the global stop drops the channels";
  for (const VoiceRequest& v : vs) EXPECT_FALSE(v.audible) << "and silences the streams";
}

}  // namespace
}  // namespace zl
