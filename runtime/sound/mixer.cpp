#include "runtime/sound/mixer.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <pthread.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <tuple>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "runtime/sound/opus_source.h"

namespace zl {

namespace {

// The audio thread's inner loops, over whole spans of a ring and four samples at a time where SSE
// is there (g++ at -O2 vectorises none of them). Add mixes into what `to` holds; otherwise the
// span is stored: the first voice of a buffer needs no silence under it.
template <bool Add>
void putStereo(float* to, const float* from, int frames) {
  const int n = 2 * frames;
  int i = 0;
#if defined(__SSE__)
  for (; i + 4 <= n; i += 4) {
    __m128 x = _mm_loadu_ps(from + i);
    if constexpr (Add) x = _mm_add_ps(x, _mm_loadu_ps(to + i));
    _mm_storeu_ps(to + i, x);
  }
#endif
  for (; i < n; ++i) to[i] = Add ? to[i] + from[i] : from[i];
}

template <bool Add>
void putMono(float* to, const float* from, int frames) {
  int i = 0;
#if defined(__SSE__)
  for (; i + 4 <= frames; i += 4) {
    const __m128 x = _mm_loadu_ps(from + i);
    __m128 lo = _mm_unpacklo_ps(x, x), hi = _mm_unpackhi_ps(x, x);
    if constexpr (Add) {
      lo = _mm_add_ps(lo, _mm_loadu_ps(to + 2 * i));
      hi = _mm_add_ps(hi, _mm_loadu_ps(to + 2 * i + 4));
    }
    _mm_storeu_ps(to + 2 * i, lo);
    _mm_storeu_ps(to + 2 * i + 4, hi);
  }
#endif
  for (; i < frames; ++i) {
    to[2 * i] = Add ? to[2 * i] + from[i] : from[i];
    to[2 * i + 1] = Add ? to[2 * i + 1] + from[i] : from[i];
  }
}

// Four at a time where SSE is there: g++ keeps a branch per sample otherwise, since it may not
// reorder the comparisons around a NaN (which becomes -1 both ways).
void clampToUnit(float* s, int n) {
  int i = 0;
#if defined(__SSE__)
  const __m128 lo = _mm_set1_ps(-1.0f), hi = _mm_set1_ps(1.0f);
  for (; i + 4 <= n; i += 4)
    _mm_storeu_ps(s + i, _mm_min_ps(_mm_max_ps(_mm_loadu_ps(s + i), lo), hi));
#endif
  for (; i < n; ++i) s[i] = std::min(1.0f, std::max(-1.0f, s[i]));
}

}  // namespace

struct Mixer::Voice {
  // What the audio thread reads comes first, in two cache lines; it never reads the names.
  bool audible = false;
  // Output frame anchorOut plays file frame anchorFile; a voice that plays on keeps its anchor,
  // so it never drifts from the clock that drives the timeline.
  int64_t anchorOut = 0, anchorFile = 0;
  bool startPending = true;  // (re)started: begins with the ring's head at the next render
  bool anchorTimed = false;  // the anchor came with a reading of the device's clock

  enum class State { Pending, Ready, Broken } state = State::Pending;
  int64_t target = 0;  // Pending: where the decoder must go
  uint32_t gen = 0;    // bumped by every seek request, so stale decodes are dropped

  // `frames` frames of `channels` samples, made when the file is opened and left uninitialised,
  // so only what is decoded into it is resident. The decode thread writes into the free part
  // without the lock (no one reads there) and publishes it by `count`.
  int frames = 0;
  int channels = 2;
  std::unique_ptr<float[]> ring;
  int read = 0, count = 0;  // in frames
  int64_t head = 0;         // file frame of the next frame to be mixed
  bool eof = false;
  bool busy = false;  // a decode job is in flight

  const void* key = nullptr;
  std::string path, folder;
  OpusSource source;  // decode thread only

  void consume(int n) {
    read = (read + n) % this->frames;
    count -= n;
    head += n;
  }
  // Puts n frames from the ring's head into stereo `to`, in at most two spans.
  template <bool Add>
  void put(float* to, int n) const {
    const int first = std::min(n, frames - read);
    const float* r = ring.get();
    if (channels == 1) {
      putMono<Add>(to, r + read, first);
      putMono<Add>(to + 2 * first, r, n - first);
    } else {
      putStereo<Add>(to, r + 2 * read, first);
      putStereo<Add>(to + 2 * first, r, n - first);
    }
  }
};

struct Mixer::Job {
  std::shared_ptr<Voice> voice;
  uint32_t gen = 0;
  bool open = false, seek = false;
  int64_t target = 0;
  int at = 0;      // the ring frame it decodes to: the free part, contiguous
  int frames = 0;  // asked for
  int got = 0;     // decoded
  std::string error;
};

Mixer::Mixer(Threading threading) : threading_(threading) {
  if (threading_ == Threading::Worker) worker_ = std::thread([this] { workerLoop(); });
}

Mixer::~Mixer() {
  {
    std::lock_guard<std::mutex> lk(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

int64_t Mixer::nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int64_t Mixer::tolerance() const {
  return std::max<int64_t>({kResyncFrames, tolerance_, 3 * int64_t(lastRenderFrames_)});
}

void Mixer::setPositionTolerance(double seconds) {
  std::lock_guard<std::mutex> lk(mutex_);
  tolerance_ = std::llround(std::max(0.0, seconds) * kRate);
}

void Mixer::requestSeek(Voice& v, int64_t target) {
  v.state = Voice::State::Pending;
  v.target = std::max<int64_t>(0, target);
  ++v.gen;
  v.count = 0;
  v.read = 0;
  v.eof = false;
}

void Mixer::update(const std::vector<VoiceRequest>& requests, std::optional<double> atFrame) {
  bool work = false;
  {
    std::lock_guard<std::mutex> lk(mutex_);
    const int64_t at = atFrame ? std::llround(*atFrame) : rendered_;
    const int64_t tol = tolerance();
    std::vector<std::shared_ptr<Voice>> next;
    next.reserve(requests.size());
    for (const VoiceRequest& r : requests) {
      const int64_t want = std::llround(
          std::max(0.0, std::isfinite(r.positionSeconds) ? r.positionSeconds : 0.0) * kRate);
      auto it = std::find_if(voices_.begin(), voices_.end(), [&](const auto& v) {
        return v && v->key == r.key && v->path == r.path;
      });
      std::shared_ptr<Voice> v;
      if (it == voices_.end()) {
        v = std::make_shared<Voice>();
        v->key = r.key;
        v->path = r.path;
        v->folder = r.folder;
        v->frames = depth(true);
        v->anchorOut = at;
        v->anchorFile = want;
        v->anchorTimed = atFrame.has_value();
        v->startPending = r.audible;
        v->target = want;
      } else {
        v = std::move(*it);  // taken, so a duplicate request makes a second voice
        const int64_t where = v->anchorFile + (at - v->anchorOut);
        const bool playsOn = v->audible && r.audible && std::llabs(where - want) <= tol;
        if (!playsOn && v->state != Voice::State::Broken) {
          v->anchorOut = at;
          v->anchorFile = want;
          v->anchorTimed = atFrame.has_value();
          v->startPending = r.audible;
          const int64_t ringAt = v->state == Voice::State::Ready ? v->head : v->target;
          if (std::llabs(ringAt - want) > tol) requestSeek(*v, want);
        }
      }
      v->audible = r.audible;
      next.push_back(std::move(v));
    }
    // Voices left out are dropped here; one with a decode in flight lives until the job ends.
    voices_.swap(next);
    work = hasWork();
  }
  // The decode thread is woken only for a seek or a ring that is half empty.
  if (work) wake_.notify_one();
}

bool Mixer::audible() const {
  std::lock_guard<std::mutex> lk(mutex_);
  return std::any_of(voices_.begin(), voices_.end(),
                     [](const auto& v) { return v->audible && v->state != Voice::State::Broken; });
}

std::vector<std::string> Mixer::takeLog() {
  std::lock_guard<std::mutex> lk(mutex_);
  std::vector<std::string> out;
  out.swap(log_);
  return out;
}

void Mixer::render(float* out, int frames) {
  if (frames <= 0) return;
  float* const end = out + static_cast<ptrdiff_t>(frames) * kChannels;
  bool wake = false, mixed = false;
  bool filled = false;  // `out` holds sound or silence throughout
  {
    std::lock_guard<std::mutex> lk(mutex_);
    const int64_t r0 = rendered_;
    bool sounding = false;
    for (auto& vp : voices_) {
      Voice& v = *vp;
      if (!v.audible || v.state != Voice::State::Ready) continue;
      if (v.startPending) {
        if (v.count == 0 && !v.eof) continue;  // still decoding its first frames
        // Begin at the ring's head, so the first sound is not cut; but a timeline that has run
        // on meanwhile (the decoder was slow, the device had to open) is not left behind by more
        // than a buffer, or the whole stream would stay that late.
        const int64_t late = v.anchorFile + (r0 - v.anchorOut) - v.head;
        if (v.anchorTimed && late > frames)
          v.consume(int(std::min<int64_t>(late - frames, v.count)));
        v.anchorOut = r0;
        v.anchorFile = v.head;
        v.startPending = false;
      }
      const int64_t expected = v.anchorFile + (r0 - v.anchorOut);
      int64_t ahead = v.head - expected;
      if (ahead < 0) {
        // Behind after an underrun: skip what was missed, or move the decoder past it.
        const int drop = static_cast<int>(std::min<int64_t>(-ahead, v.count));
        v.consume(drop);
        ahead += drop;
        if (ahead < 0) {
          if (!v.eof) {
            requestSeek(v, expected + 2 * int64_t(frames));
            wake = true;
          }
          continue;
        }
      }
      if (ahead >= frames) continue;
      const int start = static_cast<int>(ahead);
      const int n = std::min(frames - start, v.count);
      float* to = out + static_cast<ptrdiff_t>(start) * kChannels;
      if (!filled && start == 0 && n == frames) {
        v.put<false>(to, n);
      } else {
        if (!filled) std::fill(out, end, 0.0f);
        v.put<true>(to, n);
      }
      filled = true;
      v.consume(n);
      if (n > 0) sounding = mixed = true;
      if (!v.eof && v.count <= depth(v.audible) - slack(v)) wake = true;
    }
    rendered_ += frames;
    lastRenderFrames_ = frames;
    // The time is read only now and then (it costs as much as the mix): the clock goes on from
    // the latest reading at the nominal rate, held within the latest buffer.
    const bool started = sounding && !wasSounding_;
    if (!clockValid_ || started || ++sinceStamp_ >= kStampEvery) {
      stampNs_ = nowNs();
      stampPlayed_ = rendered_ - frames;
      sinceStamp_ = 0;
    }
    clockValid_ = true;
    if (started) soundStartedNs_ = stampNs_;
    wasSounding_ = sounding;
  }
  if (!filled) std::fill(out, end, 0.0f);
  if (mixed) clampToUnit(out, frames * kChannels);
  if (wake && threading_ == Threading::Worker) wake_.notify_one();
}

std::optional<double> Mixer::playedFrames(int64_t steadyNowNs) const {
  std::lock_guard<std::mutex> lk(mutex_);
  if (!clockValid_) return std::nullopt;
  const double since = std::max<int64_t>(0, steadyNowNs - stampNs_) * (kRate / 1e9);
  return std::clamp(double(stampPlayed_) + since, double(rendered_ - lastRenderFrames_),
                    double(rendered_));
}

void Mixer::deviceStarted() {
  std::lock_guard<std::mutex> lk(mutex_);
  clockValid_ = false;
  deviceStart_ = rendered_;
}

int64_t Mixer::deviceStartFrames() const {
  std::lock_guard<std::mutex> lk(mutex_);
  return deviceStart_;
}

int64_t Mixer::renderedFrames() const {
  std::lock_guard<std::mutex> lk(mutex_);
  return rendered_;
}

int64_t Mixer::soundStartedNs() const {
  std::lock_guard<std::mutex> lk(mutex_);
  return soundStartedNs_;
}

int Mixer::depth(bool audible) const {
  return audible && threading_ == Threading::Worker ? kRingFrames : kReadyFrames;
}

int Mixer::slack(const Voice& v) const {
  return v.audible && threading_ == Threading::Worker ? kRefillFrames : kChunkFrames;
}

bool Mixer::hasWork() const {
  return std::any_of(voices_.begin(), voices_.end(), [this](const auto& v) {
    if (v->busy || v->state == Voice::State::Broken) return false;
    return v->state == Voice::State::Pending ||
           (!v->eof && v->count <= depth(v->audible) - slack(*v));
  });
}

long Mixer::workerWakeups() const {
  std::lock_guard<std::mutex> lk(mutex_);
  return wakeups_;
}

bool Mixer::nextJob(Job& job) {
  std::shared_ptr<Voice> best;
  bool bestSeeks = false;
  for (const auto& v : voices_) {
    if (v->busy || v->state == Voice::State::Broken) continue;
    const bool seeks = v->state == Voice::State::Pending;
    const bool fills = !seeks && !v->eof && v->count <= depth(v->audible) - kChunkFrames;
    if (!seeks && !fills) continue;
    // Seeks first, audible voices before silent ones, then the emptiest ring.
    auto rank = [](const Voice& x, bool s) { return std::make_tuple(s, x.audible, -x.count); };
    if (!best || rank(*v, seeks) > rank(*best, bestSeeks)) {
      best = v;
      bestSeeks = seeks;
    }
  }
  if (!best) return false;
  best->busy = true;
  job.voice = best;
  job.gen = best->gen;
  job.open = !best->source.isOpen();
  job.seek = bestSeeks;
  job.target = best->target;
  if (bestSeeks) {
    job.at = 0;
    job.frames = 2 * kChunkFrames;
  } else {
    job.at = (best->read + best->count) % best->frames;
    job.frames =
        std::min({kChunkFrames, depth(best->audible) - best->count, best->frames - job.at});
  }
  job.got = 0;
  job.error.clear();
  return true;
}

void Mixer::runJob(Job& job) {
  Voice& v = *job.voice;
  if (job.open) {
    if (!v.source.open(v.path, v.folder)) {
      job.error = v.source.error();
      return;
    }
    // No one reads the ring of a voice that is not Ready.
    v.channels = v.source.channels();
    v.ring.reset(new float[size_t(v.frames) * size_t(v.channels)]);
  }
  // A fresh decoder already stands at the start.
  if (job.seek && !(job.open && job.target == 0) && !v.source.seek(job.target)) {
    job.error = v.source.error();
    return;
  }
  // Straight into the ring: the span lies in its free part, which only grows meanwhile (the
  // audio thread consumes) unless a seek resets the ring, and then this decode is dropped. The
  // decoder may write anywhere in the span, also past the frames it returns.
  job.got = v.source.read(v.ring.get() + size_t(job.at) * size_t(v.channels), job.frames);
  if (job.got < 0) job.error = v.source.error();
}

void Mixer::finishJob(const Job& job) {
  Voice& v = *job.voice;
  v.busy = false;
  if (!job.error.empty()) {
    v.state = Voice::State::Broken;
    v.count = 0;
    log_.push_back("sound: " + v.path + " " + job.error + "; playing silence instead");
    return;
  }
  if (v.gen != job.gen) return;  // moved meanwhile: a newer seek is pending
  if (job.seek) {
    v.state = Voice::State::Ready;
    v.read = 0;
    v.count = 0;
    v.head = job.target;
    v.eof = false;
  }
  v.count += job.got;
  if (job.got == 0) v.eof = true;
}

void Mixer::workerLoop() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  pthread_setname_np(pthread_self(), "zl-decode");  // told apart in /proc and by profilers
#endif
  std::unique_lock<std::mutex> lk(mutex_);
  while (!quit_) {
    Job job;
    if (!nextJob(job)) {
      wake_.wait(lk);
      ++wakeups_;
      continue;
    }
    lk.unlock();
    runJob(job);
    lk.lock();
    finishJob(job);
  }
}

void Mixer::decodePending() {
  std::unique_lock<std::mutex> lk(mutex_);
  Job job;
  while (nextJob(job)) {
    lk.unlock();
    runJob(job);
    lk.lock();
    finishJob(job);
    job = Job{};
  }
}

}  // namespace zl
