// The mixer against real Opus files: a tone file whose pitch tells where in the file a sample
// came from (300 Hz in its first second, 600 Hz in the second, 1200 Hz in the third).

#include "runtime/sound/mixer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "runtime/sound/audio_clock.h"
#include "runtime/sound/mixer_clock.h"
#include "runtime/sound/opus_source.h"

namespace zl {
namespace {

namespace fs = std::filesystem;
constexpr int kRate = Mixer::kRate;

// Encodes the fixtures once per run with sox and opusenc; empty when the tools are missing.
const std::string& fixtureDir() {
  static const std::string dir = [] {
    if (std::system("command -v sox >/dev/null && command -v opusenc >/dev/null") != 0)
      return std::string();
    char tmpl[] = "/tmp/zl-mixer-XXXXXX";
    if (!mkdtemp(tmpl)) return std::string();
    const std::string d = tmpl;
    const std::string cmd =
        "cd " + d +
        " && sox -n -r 48000 -c 1 -b 16 tones.wav synth 1 sine 300 gain -6 : synth 1 sine 600 "
        "gain -6 : synth 1 sine 1200 gain -6"
        " && sox -n -r 48000 -c 1 -b 16 low.wav synth 3 sine 200 gain -12"
        " && opusenc --quiet --bitrate 64 tones.wav tones.opus"
        " && opusenc --quiet --bitrate 64 low.wav low.opus"
        " && sox -n -r 48000 -c 2 -b 16 duo.wav synth 3 sine 300 sine 900 gain -6"
        " && opusenc --quiet --bitrate 96 duo.wav duo.opus";
    if (std::system(cmd.c_str()) != 0) return std::string();
    // Damaged files: garbage, nothing, and a real file cut inside its headers.
    std::ofstream(d + "/garbage.opus", std::ios::binary) << std::string(5000, 'x');
    std::ofstream(d + "/empty.opus", std::ios::binary);
    std::ifstream whole(d + "/tones.opus", std::ios::binary);
    std::string head(60, '\0');
    whole.read(head.data(), head.size());
    std::ofstream(d + "/cut.opus", std::ios::binary) << head;
    return d;
  }();
  return dir;
}

#define REQUIRE_FIXTURES()                                                  \
  if (fixtureDir().empty()) GTEST_SKIP() << "sox or opusenc not installed"; \
  const std::string dir = fixtureDir()

struct Out {
  std::vector<float> s;  // interleaved stereo
  size_t frames() const { return s.size() / 2; }
  float left(size_t i) const { return s[2 * i]; }
};

// Renders `frames` in device-sized buffers, decoding between them as a worker would.
Out render(Mixer& m, int frames, int buffer = 512) {
  Out o;
  o.s.resize(size_t(frames) * 2);
  for (int done = 0; done < frames; done += buffer) {
    m.decodePending();
    m.render(o.s.data() + size_t(done) * 2, std::min(buffer, frames - done));
  }
  return o;
}

double energy(const Out& o, size_t from = 0, size_t to = SIZE_MAX) {
  double e = 0;
  to = std::min(to, o.frames());
  for (size_t i = from; i < to; ++i) e += double(o.left(i)) * o.left(i);
  return to > from ? e / double(to - from) : 0;
}

// Pitch by zero crossings of the left channel.
double pitch(const Out& o, size_t from, size_t to) {
  int crossings = 0;
  for (size_t i = from + 1; i < to; ++i)
    if ((o.left(i - 1) < 0) != (o.left(i) < 0)) ++crossings;
  return crossings / 2.0 / (double(to - from) / kRate);
}

// The file decoded straight from `frame`, as a reference.
std::vector<float> decodeAt(const std::string& path, int64_t frame, int frames) {
  OpusSource src;
  EXPECT_TRUE(src.open(path));
  if (frame > 0) {
    EXPECT_TRUE(src.seek(frame));
  }
  const int ch = src.channels();
  std::vector<float> pcm(size_t(frames) * size_t(ch));
  int got = 0;
  while (got < frames) {
    int n = src.read(pcm.data() + ch * got, frames - got);
    if (n <= 0) break;
    got += n;
  }
  // Past what it returned the decoder may have written into the buffer: silence there.
  std::fill(pcm.begin() + ptrdiff_t(got) * ch, pcm.end(), 0.0f);
  if (ch == 2) return pcm;
  std::vector<float> stereo(size_t(frames) * 2);
  for (size_t i = 0; i < size_t(frames); ++i) stereo[2 * i] = stereo[2 * i + 1] = pcm[i];
  return stereo;
}

// The shift (in frames) at which `out` best matches `ref`.
int bestLag(const Out& out, const std::vector<float>& ref, int maxLag) {
  int best = 0;
  double bestErr = 1e300;
  const int n = 2000;
  for (int lag = -maxLag; lag <= maxLag; ++lag) {
    double err = 0;
    for (int i = maxLag; i < n + maxLag; ++i) {
      const double d = out.left(size_t(i)) - ref[size_t(i + lag) * 2];
      err += d * d;
    }
    if (err < bestErr) {
      bestErr = err;
      best = lag;
    }
  }
  return best;
}

const int kClip = 1;  // stands for the clip or channel a voice belongs to
const int kOther = 2;

TEST(MixerPosition, StreamPlaysTheFileFromWhereItsFramePutsIt) {
  REQUIRE_FIXTURES();
  const std::string tones = dir + "/tones.opus";
  struct Case {
    int frame;  // of a 24 frames-per-second clip
    double hz;
  };
  for (const Case c : {Case{7, 300}, Case{37, 600}, Case{61, 1200}}) {
    SCOPED_TRACE("frame " + std::to_string(c.frame));
    const double pos = (c.frame - 1) / 24.0;
    Mixer m(Mixer::Threading::Manual);
    m.update({{&kClip, tones, pos, true}});
    Out o = render(m, 4800);
    EXPECT_NEAR(pitch(o, 0, o.frames()), c.hz, c.hz * 0.05);
    // Sample-exact: the first rendered frame is the file's frame at that position.
    const auto ref = decodeAt(tones, std::llround(pos * kRate), 4800);
    EXPECT_EQ(bestLag(o, ref, 40), 0);
  }
}

TEST(MixerPosition, PlayingVoiceFollowsAJumpButNotJitter) {
  REQUIRE_FIXTURES();
  const std::string tones = dir + "/tones.opus";
  // Reference: one voice left alone from 0.2 s.
  Mixer ref(Mixer::Threading::Manual);
  ref.update({{&kClip, tones, 0.2, true}});
  Out whole = render(ref, 512 * 40);

  // The same, with an update before every buffer whose position wobbles by up to 30 ms, as a
  // position taken at frame granularity does: the voice must play on untouched.
  Mixer m(Mixer::Threading::Manual);
  m.update({{&kClip, tones, 0.2, true}});
  Out wobbly;
  wobbly.s.resize(whole.s.size());
  for (int b = 0; b < 40; ++b) {
    const double played = 0.2 + b * 512.0 / kRate;
    const double jitter = (b % 3 - 1) * 0.03;
    m.update({{&kClip, tones, played + jitter, true}}, double(m.renderedFrames()));
    m.decodePending();
    m.render(wobbly.s.data() + size_t(b) * 1024, 512);
  }
  for (size_t i = 0; i < whole.s.size(); ++i) ASSERT_EQ(wobbly.s[i], whole.s[i]) << "at " << i;

  // A go-to elsewhere: the voice moves there.
  m.update({{&kClip, tones, 2.4, true}}, double(m.renderedFrames()));
  Out after = render(m, 4800);
  EXPECT_NEAR(pitch(after, 0, after.frames()), 1200, 60);
}

TEST(MixerPosition, StopAndResumeGoOnFromTheSameSample) {
  REQUIRE_FIXTURES();
  const std::string tones = dir + "/tones.opus";
  Mixer ref(Mixer::Threading::Manual);
  ref.update({{&kClip, tones, 0.5, true}});
  Out whole = render(ref, 4096);

  Mixer m(Mixer::Threading::Manual);
  m.update({{&kClip, tones, 0.5, true}});
  Out first = render(m, 2048);
  m.update({{&kClip, tones, 0.5 + 2048.0 / kRate, false}});
  Out paused = render(m, 2048);
  EXPECT_EQ(energy(paused), 0.0);
  m.update({{&kClip, tones, 0.5 + 2048.0 / kRate, true}});
  Out second = render(m, 2048);
  for (size_t i = 0; i < first.s.size(); ++i) ASSERT_EQ(first.s[i], whole.s[i]);
  for (size_t i = 0; i < second.s.size(); ++i) ASSERT_EQ(second.s[i], whole.s[4096 + i]);
}

TEST(MixerPosition, PastTheEndIsSilentAndTheEndIsWhereTheFileEnds) {
  REQUIRE_FIXTURES();
  const std::string tones = dir + "/tones.opus";
  Mixer m(Mixer::Threading::Manual);
  m.update({{&kClip, tones, 3.5, true}});
  EXPECT_EQ(energy(render(m, 2048)), 0.0);

  Mixer tail(Mixer::Threading::Manual);
  tail.update({{&kClip, tones, 2.9, true}});
  Out o = render(tail, 9600);  // 0.1 s of tone, then the end
  EXPECT_GT(energy(o, 0, 4000), 0.01);
  EXPECT_EQ(energy(o, 4800 + 64), 0.0);
}

TEST(MixerPosition, AWaitingVoiceSoundsInTheFirstBufferAfterPlay) {
  REQUIRE_FIXTURES();
  const std::string tones = dir + "/tones.opus";
  // A stopped narration is decoded ahead where it stands, so Play needs no disk or decoder.
  Mixer m(Mixer::Threading::Manual);
  m.update({{&kClip, tones, 1.25, false}});
  m.decodePending();
  m.update({{&kClip, tones, 1.25, true}});
  Out o;
  o.s.resize(1024);
  m.render(o.s.data(), 512);
  EXPECT_GT(energy(o, 0, 64), 0.01);
  EXPECT_NE(m.soundStartedNs(), 0);
}

TEST(MixerPosition, AVoiceStartedLateCatchesUpWithItsTimelineToOneBuffer) {
  REQUIRE_FIXTURES();
  const std::string tones = dir + "/tones.opus";
  // The device has rendered 0.5 s; the timeline started the voice at 1.0 s of the file when the
  // device had played 0.4 s (100 ms ago), so 100 ms of it are already due.
  Mixer m(Mixer::Threading::Manual);
  std::vector<float> warm(2 * 24000);
  m.render(warm.data(), 24000);
  m.update({{&kClip, tones, 1.0, true}}, 0.4 * kRate);
  Out o = render(m, 4096);
  // It plays from 1.1 s less at most one buffer, not from 1.0 s.
  const auto ref = decodeAt(tones, std::llround((1.1 - 512.0 / kRate) * kRate), 4096);
  EXPECT_EQ(bestLag(o, ref, 40), 0);

  // Without a reading of the device clock nothing is known to be due: it starts at its head.
  Mixer fresh(Mixer::Threading::Manual);
  fresh.render(warm.data(), 24000);
  fresh.update({{&kClip, tones, 1.0, true}});
  EXPECT_EQ(bestLag(render(fresh, 4096), decodeAt(tones, kRate, 4096), 40), 0);
}

TEST(MixerSilence, StoppedOrDroppedVoicesAreSilentAtOnce) {
  REQUIRE_FIXTURES();
  const std::string tones = dir + "/tones.opus";
  for (bool drop : {false, true}) {
    SCOPED_TRACE(drop ? "dropped" : "stopped");
    Mixer m(Mixer::Threading::Manual);
    m.update({{&kClip, tones, 0.1, true}});
    EXPECT_GT(energy(render(m, 1024)), 0.01);
    if (drop)
      m.update({});
    else
      m.update({{&kClip, tones, 0.1 + 1024.0 / kRate, false}});
    EXPECT_FALSE(m.audible());
    Out o = render(m, 1024);
    EXPECT_EQ(energy(o), 0.0);
  }
}

// A mono file is kept and mixed as mono, a stereo one as stereo: both come out as the file's
// own samples, the mono one on both channels, the stereo one with its channels apart.
TEST(MixerMix, MonoSoundsOnBothChannelsAndStereoKeepsItsOwn) {
  REQUIRE_FIXTURES();
  struct Case {
    const char* file;
    int channels;
    double leftHz, rightHz;
  };
  for (const Case c : {Case{"tones.opus", 1, 600, 600}, Case{"duo.opus", 2, 300, 900}}) {
    SCOPED_TRACE(c.file);
    const std::string path = dir + "/" + c.file;
    OpusSource src;
    ASSERT_TRUE(src.open(path));
    EXPECT_EQ(src.channels(), c.channels);
    Mixer m(Mixer::Threading::Manual);
    m.update({{&kClip, path, 1.25, true}});
    // Past the ring's length (without a decode thread: what it decodes ahead), so its wrap is
    // crossed in the middle of buffers.
    const int frames = 3 * Mixer::kReadyFrames / 2;
    const Out o = render(m, frames, 700);
    const auto ref = decodeAt(path, std::llround(1.25 * kRate), frames);
    ASSERT_EQ(o.s.size(), ref.size());
    for (size_t i = 0; i < o.s.size(); ++i) ASSERT_EQ(o.s[i], ref[i]) << "at sample " << i;
    Out right;
    for (size_t i = 0; i < o.frames(); ++i) right.s.insert(right.s.end(), {o.s[2 * i + 1], 0});
    EXPECT_NEAR(pitch(o, 0, 4800), c.leftHz, c.leftHz * 0.05);
    EXPECT_NEAR(pitch(right, 0, 4800), c.rightHz, c.rightHz * 0.05);
  }
}

TEST(MixerMix, VoicesAddUp) {
  REQUIRE_FIXTURES();
  const std::string tones = dir + "/tones.opus", low = dir + "/low.opus";
  auto play = [&](bool a, bool b) {
    Mixer m(Mixer::Threading::Manual);
    std::vector<VoiceRequest> v;
    if (a) v.push_back({&kClip, tones, 1.2, true});
    if (b) v.push_back({&kOther, low, 0.4, true});
    m.update(v);
    return render(m, 4096);
  };
  Out a = play(true, false), b = play(false, true), both = play(true, true);
  EXPECT_GT(energy(a), 0.01);
  EXPECT_GT(energy(b), 0.001);
  for (size_t i = 0; i < both.s.size(); ++i) ASSERT_NEAR(both.s[i], a.s[i] + b.s[i], 1e-6f);
}

TEST(MixerMix, SameFileOnTwoOwnersPlaysTwice) {
  REQUIRE_FIXTURES();
  const std::string tones = dir + "/tones.opus";
  Mixer one(Mixer::Threading::Manual), two(Mixer::Threading::Manual);
  one.update({{&kClip, tones, 0.3, true}});
  two.update({{&kClip, tones, 0.3, true}, {&kOther, tones, 0.3, true}});
  Out a = render(one, 2048), b = render(two, 2048);
  for (size_t i = 0; i < a.s.size(); ++i)
    ASSERT_NEAR(b.s[i], std::clamp(2 * a.s[i], -1.f, 1.f), 1e-6f);
}

TEST(MixerFailure, UnplayableFilesAreLoggedAndSilentAndSpareTheOthers) {
  REQUIRE_FIXTURES();
  const std::string tones = dir + "/tones.opus";
  Mixer alone(Mixer::Threading::Manual);
  alone.update({{&kClip, tones, 0.6, true}});
  const Out good = render(alone, 2048);

  for (const char* name : {"missing.opus", "garbage.opus", "empty.opus", "cut.opus"}) {
    SCOPED_TRACE(name);
    const std::string bad = dir + "/" + name;
    Mixer m(Mixer::Threading::Manual);
    m.update({{&kOther, bad, 0.0, true}});
    EXPECT_EQ(energy(render(m, 2048)), 0.0);
    const auto log = m.takeLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find(bad), std::string::npos) << log[0];
    EXPECT_FALSE(m.audible());

    // Beside a good voice, and asked for again: no second line, the good one unchanged.
    Mixer both(Mixer::Threading::Manual);
    both.update({{&kClip, tones, 0.6, true}, {&kOther, bad, 0.0, true}});
    both.decodePending();
    both.update({{&kClip, tones, 0.6, true}, {&kOther, bad, 0.5, true}});
    const Out o = render(both, 2048);
    for (size_t i = 0; i < o.s.size(); ++i) ASSERT_EQ(o.s[i], good.s[i]);
    EXPECT_EQ(both.takeLog().size(), 1u);
  }
}

TEST(MixerThreads, WorkerDecodesAheadForTheAudioThread) {
  REQUIRE_FIXTURES();
  const std::string tones = dir + "/tones.opus";
  Mixer m;  // its own decode thread
  m.update({{&kClip, tones, 1.5, true}});
  // The audio thread never waits: it renders silence until the worker has decoded.
  std::vector<float> buf(1024);
  Out heard;
  for (int tries = 0; tries < 5000 && heard.frames() < 4800; ++tries) {
    m.render(buf.data(), 512);
    bool any = false;
    for (float f : buf) any = any || f != 0;
    if (any || heard.frames() > 0) heard.s.insert(heard.s.end(), buf.begin(), buf.end());
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  ASSERT_GE(heard.frames(), 4800u) << "no sound from the worker";
  EXPECT_NEAR(pitch(heard, 0, 4800), 600, 30);
}

// Waits until the worker has nothing left to decode (its wake-ups stop moving).
long settledWakeups(const Mixer& m) {
  long seen = -1;
  for (int i = 0; i < 200; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const long now = m.workerWakeups();
    if (now == seen) return now;
    seen = now;
  }
  return seen;
}

TEST(MixerThreads, WorkerSleepsWhileNoVoiceNeedsDecoding) {
  REQUIRE_FIXTURES();
  const std::string tones = dir + "/tones.opus";
  Mixer m;
  // The window's loop updates on every pass; with nothing to hear the worker is never woken.
  for (int i = 0; i < 50; ++i) m.update({});
  EXPECT_EQ(settledWakeups(m), 0);
  // A stopped voice is decoded ahead once, then its full ring needs nothing more.
  m.update({{&kClip, tones, 0.5, false}});
  const long filled = settledWakeups(m);
  EXPECT_GT(filled, 0) << "the new voice woke the worker";
  for (int i = 0; i < 50; ++i) m.update({{&kClip, tones, 0.5, false}});
  EXPECT_EQ(settledWakeups(m), filled);
  // Dropping it and updating with nothing: still asleep.
  for (int i = 0; i < 50; ++i) m.update({});
  EXPECT_EQ(settledWakeups(m), filled);
}

// A voice playing on wakes the decoder once its ring has room for a refill, however often the
// main thread updates: here as a window ticking at 24 frames a second would, over 1.5 s of sound.
TEST(MixerThreads, APlayingVoiceWakesTheWorkerPerRefillNotPerUpdate) {
  REQUIRE_FIXTURES();
  const std::string tones = dir + "/tones.opus";
  Mixer m;
  m.update({{&kClip, tones, 0.25, true}});
  const long started = settledWakeups(m);
  std::vector<float> buf(512);
  const int64_t from = m.renderedFrames(), played = 3 * kRate / 2;
  int updates = 0;
  while (m.renderedFrames() - from < played) {
    m.render(buf.data(), 256);
    const int64_t at = m.renderedFrames() - from;
    if (at >= int64_t(updates + 1) * kRate / 24) {
      ++updates;
      m.update({{&kClip, tones, 0.25 + double(at) / kRate, true}});
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const long woken = settledWakeups(m) - started;
  const long refills = long(played / Mixer::kRefillFrames);
  EXPECT_EQ(updates, 36);
  EXPECT_GE(woken, refills - 1) << "the ring was refilled as it played";
  EXPECT_LE(woken, refills + 3) << "woken by the updates";
}

TEST(MixerClockTest, AudioPlayedFramesInterpolateWithinOneBuffer) {
  Mixer m(Mixer::Threading::Manual);
  EXPECT_FALSE(m.playedFrames(0).has_value());
  std::vector<float> buf(1024);
  m.render(buf.data(), 512);
  m.render(buf.data(), 512);
  const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                       .count();
  const auto justAfter = m.playedFrames(now);
  ASSERT_TRUE(justAfter);
  EXPECT_GE(*justAfter, 512.0);
  EXPECT_LE(*justAfter, 1024.0);
  // Long after the last buffer the clock stops at what was rendered: the device is stuck.
  EXPECT_EQ(*m.playedFrames(now + 1'000'000'000), 1024.0);
  // Buffers rendered faster than they play (the time is not read at each): the clock is still
  // within the latest one.
  for (int i = 0; i < 40; ++i) m.render(buf.data(), 512);
  const double rendered = double(m.renderedFrames());
  for (int64_t later : {0, 5'000'000, 50'000'000}) {
    const double at = *m.playedFrames(now + later);
    EXPECT_GE(at, rendered - 512) << later;
    EXPECT_LE(at, rendered) << later;
  }
  m.deviceStarted();
  EXPECT_FALSE(m.playedFrames(now).has_value());
}

TEST(MixerClockTest, MasterClockFollowsAudioContinuouslyAndNeverGoesBack) {
  MasterClock c(500);
  EXPECT_EQ(c.update(1000, std::nullopt), 0);
  EXPECT_EQ(c.update(1100, std::nullopt), 100);
  // Audio starts with its own count: the document goes on from 100.
  EXPECT_EQ(c.update(1110, 5000), 100);
  EXPECT_TRUE(c.followsAudio());
  EXPECT_EQ(c.update(1200, 5250), 350);  // audio is the master, not the monotonic clock
  EXPECT_EQ(*c.audioAt(400), 5300);
  EXPECT_EQ(c.update(1210, 5240), 350);          // a reading behind does not move it back
  EXPECT_EQ(c.update(1300, std::nullopt), 350);  // the device closes
  EXPECT_FALSE(c.audioAt(400).has_value());
  EXPECT_EQ(c.update(1340, std::nullopt), 390);
  // A stall of the monotonic clock (a modal box, a suspended process) is not replayed.
  EXPECT_EQ(c.update(9340, std::nullopt), 390);
  EXPECT_EQ(c.update(9350, std::nullopt), 400);
  // A sleep the platform chose (nothing was due for 3 s) is document time, once.
  c.allowGap(3000);
  EXPECT_EQ(c.update(12350, std::nullopt), 3400);
  EXPECT_EQ(c.update(20350, std::nullopt), 3400) << "the allowance was for one reading";
  c.allowGap(std::numeric_limits<double>::infinity());  // waited for input with nothing due
  EXPECT_EQ(c.update(80350, std::nullopt), 63400);
}

TEST(MixerClockTest, AudioThatBeganWhileTheDocumentWaitedCountsFromItsFirstSample) {
  MasterClock c(500);
  c.update(0, std::nullopt);
  c.update(40, std::nullopt);  // 40 ms of document time before the device opened
  c.hold(45);
  c.hold(50);  // waiting for the device's first buffer
  EXPECT_EQ(c.now(), 40);
  // The device began at its reading 1000 and has played 15 ms by the time this step sees it:
  // those 15 ms were heard, so the document is 15 ms on, not still at 40.
  EXPECT_EQ(c.update(60, 1015, 1000), 55);
  EXPECT_EQ(c.update(70, 1025), 65);
}

// What both platforms do with a device they open: hold the document for its first buffer, give
// up on one that never plays, follow one that does.
TEST(MixerClockTest, AnOpenedDeviceIsWaitedForUntilItPlaysOrTheHoldRunsOut) {
  Mixer m(Mixer::Threading::Manual);
  AudioClock a;
  a.master().update(0, std::nullopt);
  EXPECT_EQ(a.step(40, std::nullopt, m), 40);
  a.deviceOpened(40);
  EXPECT_EQ(a.step(100, std::nullopt, m), 40) << "held for the device's first buffer";
  EXPECT_TRUE(a.awaitingDevice());
  EXPECT_FALSE(a.reading().has_value());
  // The device plays 10 ms from its start (frame 0): the document goes on by what was heard.
  EXPECT_EQ(a.step(110, 480.0, m), 50);
  EXPECT_FALSE(a.awaitingDevice());
  EXPECT_EQ(a.reading(), 480.0) << "the mixer places voices against the audio reading";

  AudioClock silent;
  silent.master().update(0, std::nullopt);
  silent.deviceOpened(0);
  EXPECT_EQ(silent.step(AudioClock::kStartHoldMs, std::nullopt, m), 0);
  EXPECT_GT(silent.step(AudioClock::kStartHoldMs + 10, std::nullopt, m), 0)
      << "a device that never calls back: the monotonic clock goes on";
  EXPECT_FALSE(silent.awaitingDevice());
}

}  // namespace
}  // namespace zl
