#pragma once
// The platform-free mixer: what the sound model wants heard, decoded ahead on a worker thread
// and mixed into 48 kHz stereo float frames by the audio device's callback.
//
// Three threads meet here, each holding the one mutex only briefly: the main thread says which
// voices should sound and where (update), the decode thread opens, seeks and decodes into each
// voice's ring, and the audio thread mixes the rings (render). Neither of the other two ever
// touches the display tree; the main thread copies what it needs out of the model first.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zl {

// One thing that may sound: a clip's stream or a library sound's channel.
struct VoiceRequest {
  const void* key = nullptr;   // the clip or channel it belongs to
  std::string path;            // the encoded file
  double positionSeconds = 0;  // where its audio should be at the request's time
  bool audible = false;
  std::string folder;  // the folder path lies in and must not leave (the bundle); empty: its own
};

class Mixer {
 public:
  static constexpr int kRate = 48000;
  static constexpr int kChannels = 2;
  // A position the model reports can lag its sound by up to a frame at 24 frames per second and
  // the update's reading of the audio clock by up to a device buffer. Differences below this are
  // the same position: a playing voice goes on rather than jumping.
  static constexpr int64_t kResyncFrames = 3000;  // 62.5 ms
  static constexpr int kChunkFrames = 960;        // one decode step, an Opus frame of 20 ms
  // Decoded ahead of a voice that is not heard yet, so Play needs no decoder, and of every voice
  // without a decode thread (there the caller decodes before each render): 256 ms.
  static constexpr int kReadyFrames = 12288;
  // Decoded ahead of a heard voice by the decode thread: 1 s. The thread is woken once the ring
  // has room for kRefillFrames and then fills it whole, so a voice playing on wakes it twice a
  // second, whatever the main thread does; a decode started cold costs more than the same
  // frames decoded in one go.
  static constexpr int kRingFrames = 96000;
  static constexpr int kRefillFrames = kRingFrames / 2;

  enum class Threading {
    Worker,  // decoding on the mixer's own thread
    Manual   // decoding only in decodePending(), for deterministic tests
  };

  explicit Mixer(Threading threading = Threading::Worker);
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // Main thread. `voices` is everything that may sound; a voice left out is dropped at once.
  // `atFrame` is the output frame the positions refer to (the audio clock's reading for the
  // document time at which they were taken); without it, the frames rendered so far.
  void update(const std::vector<VoiceRequest>& voices, std::optional<double> atFrame = {});
  bool audible() const;  // whether any voice is meant to be heard
  // Widens kResyncFrames, e.g. to a frame and a half of a slow document.
  void setPositionTolerance(double seconds);
  // Debug lines from the decode thread, to be logged on the main thread.
  std::vector<std::string> takeLog();

  // Audio thread: `frames` interleaved stereo frames. Never blocks on the disk.
  void render(float* out, int frames);

  // The audio clock: output frames the device has played, interpolated by the time since a
  // recent render, never ahead of what was rendered nor behind the latest buffer's start. Empty
  // until a render after deviceStarted().
  std::optional<double> playedFrames(int64_t steadyNowNs) const;
  void deviceStarted();  // a (re)opened device: older readings no longer tell the time
  // The output frame the latest device began with: its first sample is heard when it starts.
  int64_t deviceStartFrames() const;
  int64_t renderedFrames() const;
  // Steady-clock time of the latest render in which sound began after silence; 0 if none.
  int64_t soundStartedNs() const;

  // Manual threading: runs the decode work until none is left.
  void decodePending();
  // How often the decode thread has been woken: it sleeps while no voice needs decoding.
  long workerWakeups() const;

  struct Voice;

 private:
  struct Job;
  int depth(bool audible) const;    // frames decoded ahead of a voice
  int slack(const Voice& v) const;  // room in its ring before the decode thread is woken
  bool hasWork() const;             // under the lock
  bool nextJob(Job& job);           // under the lock
  void runJob(Job& job);            // without the lock
  void finishJob(const Job& job);   // under the lock
  void workerLoop();
  void requestSeek(Voice& v, int64_t target);
  int64_t tolerance() const;
  static int64_t nowNs();

  Threading threading_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<std::shared_ptr<Voice>> voices_;
  std::vector<std::string> log_;
  bool quit_ = false;
  int64_t tolerance_ = 0;
  int64_t rendered_ = 0;
  int64_t deviceStart_ = 0;
  static constexpr int kStampEvery = 16;  // renders between readings of the time, 85 ms
  int64_t stampNs_ = 0;                   // the latest reading, taken in a render
  int64_t stampPlayed_ = 0;               // frames played then: those rendered before it
  int sinceStamp_ = 0;
  int lastRenderFrames_ = 0;
  bool clockValid_ = false;
  bool wasSounding_ = false;
  int64_t soundStartedNs_ = 0;
  long wakeups_ = 0;
  std::thread worker_;
};

}  // namespace zl
