#include "platform/sdl/sdl_app.h"

#include <SDL.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <unordered_map>

#include "platform/sdl/audio_output.h"
#include "platform/sdl/idle_preparation.h"
#include "platform/sdl/key_map.h"
#include "platform/sdl/window_services.h"
#include "platform/sdl/window_view.h"
#include "runtime/render/compositor.h"
#include "runtime/services/bundle_file.h"
#include "runtime/services/warning.h"
#include "runtime/sound/audio_clock.h"
#include "runtime/sound/mixer.h"
#include "runtime/sound/voice_list.h"
#include "runtime/text/text_engine.h"
#include "runtime/text/utf8.h"

namespace zl::sdl {

namespace {

double monoMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

int64_t monoNs() {
  using namespace std::chrono;
  return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string chooseDataDir(const WindowOptions& o) {
  if (!o.dataDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(o.dataDir, ec);
    return o.dataDir;
  }
  std::string dir;
  if (char* pref = SDL_GetPrefPath("zelvaro", "zelvaro")) {
    dir = pref;
    SDL_free(pref);
  }
  while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  return dir.empty() ? "." : dir;
}

// The application's name as its reader knows it, beside the one the desktop lists.
constexpr const char* kWindowTitle = "Zelvaro — نماز کا طریقہ";

// The bundle's icon, drawn at twice its size for sharp title bars and task lists.
void setIcon(SDL_Window* window, const std::string& bundleDir) {
  std::optional<Image> icon = readPng(bundleDir + "/drawings/app_icon@2x.png");
  if (!icon) icon = readPng(bundleDir + "/drawings/app_icon.png");
  if (!icon || !window) return;
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(icon->pixels.data(), icon->width, icon->height, 32,
                                         icon->width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return;
  SDL_SetWindowIcon(window, surface);  // SDL keeps its own copy
  SDL_FreeSurface(surface);
}

// Lines kept until the log they belong in may be written.
struct BufferedLog : DebugLog {
  void line(const std::string& text) override { lines.push_back(text); }
  std::vector<std::string> lines;
};

// The whole window platform for one run: loop, input, drawing, sound and the driver's host.
class WindowApp final : public DriverHost {
 public:
  explicit WindowApp(const WindowOptions& o) : options_(o) {}
  ~WindowApp() override;

  int run(const RuntimeFactory& make, const ScriptRunner& script);

  // DriverHost: waits run the real loop on the real clock.
  void waitMs(double ms) override { runLoop(monoMs() + std::max(0.0, ms)); }
  void frames(int n) override {
    if (rt_ && n > 0) waitMs(n * 1000.0 / rt_->document().frameRate);
  }
  bool answer(const std::string&) override { return false; }  // the message box is modal
  nlohmann::json recorded() const override {
    return services_ ? services_->recorded() : nlohmann::json::object();
  }

 private:
  bool start(const RuntimeFactory& make);
  // Runs passes until the deadline (monotonic ms), or until the window closes or, without a
  // script, the application exits.
  void runLoop(std::optional<double> deadline);
  void pass(std::optional<double> deadline, bool mayWait);
  double waitBudgetMs(std::optional<double> deadline) const;
  void handle(const SDL_Event& e);
  void pointer(int phase, Point p);
  void advance();
  void syncSound();
  void draw();
  void followFocus();
  void toggleFullscreen();
  void flushMixerLog();
  // Idle work: one item of the neighbouring frames' preparation when nothing else is to do.
  bool shownAsIs() const;  // the frame on show is what the runtime would draw
  double untilDueMs() const;
  void prepareOne();
  std::optional<std::string> bundlePath(const std::string& file) const;

  WindowOptions options_;
  bool scripted_ = false;
  bool prepare_ = true;     // off only to measure a turn without it
  long preparedItems_ = 0;  // of the preparation under way, for the verbose log
  int64_t preparedNs_ = 0;
  bool sdlStarted_ = false;
  bool quit_ = false;
  std::unique_ptr<WindowServices> services_;
  std::unique_ptr<WindowView> view_;
  std::unique_ptr<Mixer> mixer_;
  std::unique_ptr<AudioOutput> audio_;
  std::unique_ptr<TextEngine> text_;
  std::unique_ptr<Compositor> compositor_;
  std::unique_ptr<Runtime> rt_;
  // Sound names as resolved inside the bundle (nullopt: refused, warned once), a few hundred
  // at most in a whole book.
  static constexpr size_t kSoundPathsKept = 1024;
  mutable std::unordered_map<std::string, std::optional<std::string>> soundPaths_;

  AudioClock clock_;
  unsigned long drawnVersion_ = 0;
  bool dirty_ = true;
  bool presented_ = false;
  double lastPresentMs_ = -1e9;
  double lastAnimatedPassMs_ = -1e9;  // when the last pass that ran a glide or fade began
  double refreshMs_ = 1000.0 / 60;
  double lastAudibleMs_ = 0;
  double audioIdleCloseMs_ = 10000;
  bool pressed_ = false;
  SDL_FingerID finger_ = 0;
  bool fingerDown_ = false;
  Point lastPointer_;
  bool textInput_ = false;
  int64_t lastInputNs_ = 0;
  int64_t releaseNs_ = 0;         // a release whose frame is still to be presented
  int64_t releaseHandledNs_ = 0;  // when its pass had handled the input and was to draw
  int64_t reportedSoundStart_ = 0;
  int64_t audibleSinceNs_ = 0;
  bool wasAudible_ = false;
};

WindowApp::~WindowApp() {
  if (view_ && services_ && services_->verbose() && view_->stats().frames > 0) {
    const auto& st = view_->stats();
    char line[240];
    std::snprintf(line, sizeof line,
                  "window: %ld frames presented (%ld whole), %ld drawn unchanged; %.2f ms "
                  "compositing, %.2f ms presenting on average; %.1f Mpixels uploaded",
                  st.frames, st.full, st.unchanged, st.drawMs / (st.frames + st.unchanged),
                  st.presentMs / st.frames, st.uploadedPixels / 1e6);
    services_->line(line);
  }
  // The runtime goes before the services it calls; the device stops before the mixer goes.
  rt_.reset();
  audio_.reset();
  mixer_.reset();
  compositor_.reset();
  text_.reset();
  view_.reset();
  services_.reset();
  if (sdlStarted_) SDL_Quit();
}

bool WindowApp::start(const RuntimeFactory& make) {
#ifdef __GLIBC__
  // Pictures and frames (a few hundred KiB to 4 MiB each, made and let go with every page) are
  // given their own mappings and given back whole when freed. Left to itself glibc raises this
  // threshold to the largest block freed, after which such blocks come from the heap and leave
  // holes in it that stay resident.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
  // When each step of start-up ended, on the monotonic clock, for the benchmark's breakdown.
  const double beganMs = monoMs();
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");
  // The screen saver stays allowed until the application asks to keep the screen awake.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Zelvaro");
  // The document is read while SDL starts, its longest step but for the first put.
  if (make.load) make.load();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "zelvaro: cannot start the window system: %s\n", SDL_GetError());
    return false;
  }
  sdlStarted_ = true;
  const double videoMs = monoMs();
  services_ = std::make_unique<WindowServices>(chooseDataDir(options_), options_.bundleDir,
                                               options_.verbose);
  mixer_ = std::make_unique<Mixer>();
  audio_ = std::make_unique<AudioOutput>(*mixer_, *services_);
  audioIdleCloseMs_ = options_.audioIdleCloseMs;
  if (const char* p = std::getenv("ZELVARO_PREPARE")) prepare_ = std::string(p) != "0";

  // The window's renderer takes longest to start. Meanwhile a thread makes the runtime (once
  // the document is read), builds the start screen and composes its first frame; it touches
  // nothing of SDL's (the services defer what must run here) and the main thread touches
  // nothing of the runtime's until it is done, but for the stage's size, which it is told as
  // soon as the runtime is made: the window, made hidden so that nothing shows before the
  // document is known to be usable, is shown then, while the frame is still composed.
  const double stageW = options_.expectedStageWidth, stageH = options_.expectedStageHeight;
  struct FirstFrame {
    std::unique_ptr<Runtime> rt;
    std::optional<Image> frame;  // composed at `scale`, when the stage is the one expected
    double runtimeMs = 0, composedMs = 0;
  };
  const double scale = WindowView::expectedScale(stageW, stageH);
  struct StageSize {
    double width, height;
  };
  std::promise<std::optional<StageSize>> stagePromise;  // none: there is no runtime
  std::future<std::optional<StageSize>> stageKnown = stagePromise.get_future();
  std::future<FirstFrame> first =
      std::async(std::launch::async, [&, services = services_->services()] {
        FirstFrame f;
        // The frame's pages are touched while the document is still read, not on the way to
        // the first frame.
        f.frame.emplace();
        f.frame->pixels.resize(static_cast<size_t>(std::lround(stageW * scale)) *
                               static_cast<size_t>(std::lround(stageH * scale)));
        try {
          f.rt = make.make(services);
        } catch (...) {
          stagePromise.set_value(std::nullopt);
          throw;
        }
        if (!f.rt) {
          stagePromise.set_value(std::nullopt);
          return f;
        }
        const Document& doc = f.rt->document();
        f.runtimeMs = monoMs();
        stagePromise.set_value(StageSize{doc.width, doc.height});
        if (!f.rt->text()) {
          text_ = std::make_unique<TextEngine>(options_.bundleDir + "/fonts");
          f.rt->setTextEngine(text_.get());
        }
        compositor_ = std::make_unique<Compositor>(options_.bundleDir, *f.rt->text());
        f.rt->start();
        f.rt->runPosted();
        if (doc.width == stageW && doc.height == stageH)
          compositor_->draw(f.rt->stage(), *f.frame, stageW, stageH, scale, true);
        else
          f.frame.reset();
        f.composedMs = monoMs();
        return f;
      });
  view_ = std::make_unique<WindowView>();
  BufferedLog windowLog;  // the services' log is the thread's meanwhile
  const bool opened = view_->create(kWindowTitle, stageW, stageH, windowLog, true);
  if (opened) setIcon(view_->window(), options_.bundleDir);
  const double windowMs = monoMs();
  // Mapping the window waits for the X server: done while the first frame is composed.
  if (std::optional<StageSize> stage = stageKnown.get(); stage && opened)
    view_->show(stage->width, stage->height);
  const double shownMs = monoMs();
  FirstFrame made = first.get();
  for (const std::string& l : windowLog.lines) services_->line(l);
  if (!opened) {
    std::fprintf(stderr, "zelvaro: cannot open the window: %s\n", SDL_GetError());
    return false;
  }
  rt_ = std::move(made.rt);
  if (!rt_) {
    std::fprintf(stderr, "zelvaro: the application could not be created\n");
    return false;
  }
  services_->attach(rt_.get());
  services_->applyKeepAwake();
  const Document& doc = rt_->document();
  mixer_->setPositionTolerance(1.5 / std::max(1.0, doc.frameRate));
  services_->setWindow(view_->window());
  // A scripted run has nobody to click a notice away: it shows in the title bar only.
  services_->setModalNotices(!scripted_);
  refreshMs_ = view_->refreshMs();
  SDL_StopTextInput();  // on only while an input text has the focus

  // The document's clock starts at the first frame, as the start screen's frame 1 is shown.
  clock_.master().update(monoMs(), std::nullopt);
  if (made.frame) view_->adoptFrame(std::move(*made.frame), scale);
  draw();
  if (services_->verbose()) {
    services_->line("window: " + view_->presenterName() +
                    (view_->vsync() ? " with vsync" : " without vsync") + ", refresh " +
                    std::to_string(static_cast<int>(std::lround(1000 / refreshMs_))) + " Hz");
    char line[200];
    std::snprintf(line, sizeof line,
                  "window: start-up steps ended at (monotonic ms) began %.3f, video %.3f, window "
                  "%.3f, runtime %.3f, shown %.3f, composed %.3f, presented %.3f",
                  beganMs, videoMs, windowMs, made.runtimeMs, shownMs, made.composedMs, monoMs());
    services_->line(line);
    services_->line("window: first frame presented");
  }
#ifdef __GLIBC__
  // Reading the document leaves its freed tree in the loading thread's heap, which glibc keeps
  // resident for a thread that will never allocate again: given back once the frame is shown.
  malloc_trim(0);
#endif
  return true;
}

int WindowApp::run(const RuntimeFactory& make, const ScriptRunner& script) {
  scripted_ = bool(script);
  if (!start(make)) return 1;
  if (script) return script(*rt_, *this);
  runLoop(std::nullopt);
  return 0;
}

void WindowApp::runLoop(std::optional<double> deadline) {
  // The first pass does not wait: what a script's commands changed is drawn and heard at once.
  bool mayWait = false;
  while (!quit_ && !(services_->exitRequested() && !scripted_)) {
    if (deadline && monoMs() >= *deadline) return;
    pass(deadline, mayWait);
    mayWait = true;
  }
}

double WindowApp::waitBudgetMs(std::optional<double> deadline) const {
  const double now = monoMs();
  if (dirty_ || rt_->version() != drawnVersion_) {
    // Something is to be drawn: at once, unless the previous frame went out less than a
    // refresh ago and vsync did not hold us (a window system without it).
    return std::max(0.0, lastPresentMs_ + refreshMs_ - now);
  }
  // Infinite when nothing plays and no timer is set: then only an event wakes us.
  double budget = rt_->nextDue() - clock_.now();  // document ms run at about real speed
  // A glide or fade moves at every refresh, not at the document's frame rate: a refresh after
  // the last animated pass began, not after it ended, or drawing time would slow every glide.
  if (rt_->animating()) budget = std::min(budget, lastAnimatedPassMs_ + refreshMs_ - now);
  // A sound plays on by itself: the mixer places it by the audio clock, and the runtime says
  // when what it shows must change. A device still to play its first buffer is watched
  // closely: the clock waits for it.
  if (clock_.awaitingDevice()) budget = std::min(budget, 2.0);
  // A device left open after the sound ended closes on time.
  if (audio_->isOpen() && !mixer_->audible())
    budget = std::min(budget, lastAudibleMs_ + audioIdleCloseMs_ - now);
  if (deadline) budget = std::min(budget, *deadline - now);
  // Preparation goes on between passes: the next one polls, so an event is never held.
  if (prepare_ && mayPrepare(*rt_, shownAsIs(), untilDueMs(), false)) budget = 0;
  return std::max(0.0, budget);
}

void WindowApp::pass(std::optional<double> deadline, bool mayWait) {
  SDL_Event e;
  const double budget = mayWait ? waitBudgetMs(deadline) : 0;
  // Nothing moves or sounds: sleep in the window system until an event or the next due time.
  bool got;
  clock_.master().allowGap(budget);
  if (std::isinf(budget)) {
    got = SDL_WaitEvent(&e) != 0;
  } else {
    // Whole milliseconds, at most a day at a time (the argument is an int).
    const int ms = static_cast<int>(std::ceil(std::min(budget, 86'400'000.0)));
    got = ms > 0 ? SDL_WaitEventTimeout(&e, ms) : SDL_PollEvent(&e);
  }
  // Ticks and timers due by now run first, so input is handled at the time it arrived.
  if (rt_->animating()) lastAnimatedPassMs_ = monoMs();
  advance();
  if (got) {
    handle(e);
    while (!quit_ && SDL_PollEvent(&e)) handle(e);
  }
  services_->reportOpenerFailures();
  // A release's frame is put before the sound is brought up to date: a turn is not held behind
  // starting its page's narration (a voice made, its decoding woken: a few tenths of a ms),
  // which is heard a buffer later anyway.
  const bool frameFirst = releaseNs_ != 0 && !services_->dialogPending();
  if (!frameFirst) syncSound();
  if (releaseNs_) releaseHandledNs_ = monoNs();
  if (services_->dialogPending()) {
    draw();  // show what asked before the box covers it
    services_->runPendingDialog();
    rt_->runPosted();
  }
  draw();
  if (frameFirst) syncSound();
  followFocus();
  flushMixerLog();
  prepareOne();
}

bool WindowApp::shownAsIs() const {
  return presented_ && !dirty_ && rt_->version() == drawnVersion_;
}

double WindowApp::untilDueMs() const {
  if (clock_.awaitingDevice()) return 0;  // the clock is held for the device's first buffer
  return rt_->nextDue() - clock_.now();
}

void WindowApp::prepareOne() {
  if (!prepare_) return;
  // An input that arrived meanwhile is handled first: the next pass polls for it.
  const int64_t t0 = monoNs();
  if (!prepareIfIdle(*rt_, *compositor_, shownAsIs(), untilDueMs())) return;
  preparedNs_ += monoNs() - t0;
  ++preparedItems_;
  if (!rt_->preparation().pending() && services_->verbose()) {
    char line[120];
    std::snprintf(line, sizeof line, "window: neighbouring frames prepared, %ld items in %.2f ms",
                  preparedItems_, preparedNs_ / 1e6);
    services_->line(line);
  }
  if (!rt_->preparation().pending()) preparedItems_ = preparedNs_ = 0;
}

void WindowApp::pointer(int phase, Point p) {
  lastPointer_ = p;
  lastInputNs_ = monoNs();
  if (phase == 0) rt_->pointerDown(p.x, p.y);
  if (phase == 1) rt_->pointerMove(p.x, p.y);
  if (phase == 2) {
    rt_->pointerUp(p.x, p.y);
    releaseNs_ = lastInputNs_;
  }
  rt_->runPosted();
}

void WindowApp::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
          e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          e.window.event == SDL_WINDOWEVENT_RESIZED || e.window.event == SDL_WINDOWEVENT_SHOWN)
        dirty_ = true;
      if (e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) refreshMs_ = view_->refreshMs();
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && (pressed_ || fingerDown_)) {
        // The release would go to another window; end the press where it was.
        pressed_ = fingerDown_ = false;
        pointer(2, lastPointer_);
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      if (fingerDown_ || pressed_) break;
      pressed_ = true;
      pointer(0, view_->stageFromWindow(e.button.x, e.button.y));
      break;
    case SDL_MOUSEMOTION:
      // Like a finger: the pointer moves only while pressed.
      if (e.motion.which == SDL_TOUCH_MOUSEID || !pressed_) break;
      pointer(1, view_->stageFromWindow(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !pressed_)
        break;
      pressed_ = false;
      pointer(2, view_->stageFromWindow(e.button.x, e.button.y));
      break;
    case SDL_FINGERDOWN:
      if (fingerDown_ || pressed_) break;  // only the first finger points
      fingerDown_ = true;
      finger_ = e.tfinger.fingerId;
      pointer(0, view_->stageFromNormalized(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERMOTION:
      if (!fingerDown_ || e.tfinger.fingerId != finger_) break;
      pointer(1, view_->stageFromNormalized(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERUP:
      if (!fingerDown_ || e.tfinger.fingerId != finger_) break;
      fingerDown_ = false;
      pointer(2, view_->stageFromNormalized(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID || e.wheel.y == 0) break;
      int mx = 0, my = 0;
      SDL_GetMouseState(&mx, &my);
      // SDL counts a turn away from the reader as positive; the runtime, like a page, the other
      // way. "Natural" scrolling has SDL flip it back.
      double notches = -e.wheel.y;
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      lastInputNs_ = monoNs();
      Point at = view_->stageFromWindow(mx, my);
      rt_->wheel(at.x, at.y, notches);
      rt_->runPosted();
      break;
    }
    case SDL_KEYDOWN: {
      if (e.key.keysym.sym == SDLK_F11) {
        if (!e.key.repeat) toggleFullscreen();
        break;
      }
      auto k = mapKey(e.key.keysym.sym);
      if (!k) break;
      // A held key repeats only where repeating means something: deleting and scrolling.
      if (e.key.repeat && !repeats(k->key)) break;
      lastInputNs_ = monoNs();
      rt_->keyDown(k->key, k->ch);
      rt_->runPosted();
      break;
    }
    case SDL_TEXTINPUT: {
      lastInputNs_ = monoNs();
      for (char32_t c : decodeUtf8(e.text.text).chars) rt_->keyDown(Key::Character, c);
      rt_->runPosted();
      break;
    }
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      dirty_ = true;
      break;
    default:
      break;
  }
}

void WindowApp::advance() {
  const double t = clock_.step(monoMs(), audio_->playedFrames(), *mixer_);
  rt_->runPosted();
  if (t > rt_->now()) rt_->advanceTo(t);
  rt_->runPosted();
}

std::optional<std::string> WindowApp::bundlePath(const std::string& file) const {
  // Every pass asks for every sound that plays: each name is resolved once, not taken apart as
  // a path again on every refresh (and in the pass that turns a page, before its frame).
  auto known = soundPaths_.find(file);
  if (known == soundPaths_.end()) {
    std::optional<std::string> path = bundleFile(options_.bundleDir, file);
    if (!path) warn("refused the sound " + file + ": not a file inside the bundle");
    if (soundPaths_.size() >= kSoundPathsKept) soundPaths_.clear();
    known = soundPaths_.emplace(file, std::move(path)).first;
  }
  return known->second;
}

void WindowApp::syncSound() {
  const std::vector<VoiceRequest> voices = voicesToMix(
      rt_->sound(), [this](const std::string& file) { return bundlePath(file); },
      options_.bundleDir);
  // Positions were taken at the clock's time, which is this audio reading.
  mixer_->update(voices, clock_.reading());

  const double now = monoMs();
  const bool audible = mixer_->audible();
  if (audible && !wasAudible_) audibleSinceNs_ = monoNs();
  // No pass is made while a sound plays on alone: the silence counts from the pass that finds it.
  if (audible || wasAudible_) lastAudibleMs_ = now;
  wasAudible_ = audible;
  if (audible) {
    if (!audio_->isOpen() && audio_->open()) clock_.deviceOpened(now);
  } else if (audio_->isOpen() && now - lastAudibleMs_ > audioIdleCloseMs_) {
    // Long silent: the device's thread would wake every buffer for nothing.
    audio_->close();
  }

  if (services_->verbose()) {
    const int64_t started = mixer_->soundStartedNs();
    if (started != reportedSoundStart_) {
      reportedSoundStart_ = started;
      // From the input that asked for it, or from when the model asked (a script's tap).
      const bool byInput = lastInputNs_ > 0 && audibleSinceNs_ - lastInputNs_ < 250'000'000 &&
                           audibleSinceNs_ >= lastInputNs_;
      const double ms = (started - (byInput ? lastInputNs_ : audibleSinceNs_)) / 1e6;
      if (ms >= 0 && ms < 1000) {
        const double bufferMs = audio_->bufferFrames() * 1000.0 / Mixer::kRate;
        char line[160];
        std::snprintf(line, sizeof line,
                      "audio: first sample rendered %.1f ms after the %s, heard within %.1f ms", ms,
                      byInput ? "input" : "request", ms + bufferMs);
        services_->line(line);
      }
    }
  }
}

void WindowApp::draw() {
  if (view_->drawableChanged()) dirty_ = true;
  const unsigned long version = rt_->version();
  if (!dirty_ && version == drawnVersion_ && presented_) {
    releaseNs_ = 0;  // the release changed nothing to see
    return;
  }
  const long before = view_->stats().frames, wholeBefore = view_->stats().full;
  view_->present(rt_->stage(), *compositor_, dirty_ || !presented_, rt_->takeDamage());
  if (releaseNs_ && services_->verbose()) {
    // From handling the release to the frame it changed being presented, for the benchmarks.
    if (view_->stats().frames > before) {
      const WindowView::Stats& st = view_->stats();
      char line[240];
      std::snprintf(line, sizeof line,
                    "window: release to presented frame %.2f ms (%s): input %.2f, compose %.2f, "
                    "copy %.2f, put %.2f ms",
                    (monoNs() - releaseNs_) / 1e6,
                    st.full > wholeBefore ? "whole stage" : "regions",
                    std::max<int64_t>(0, releaseHandledNs_ - releaseNs_) / 1e6, st.lastDrawMs,
                    st.lastCopyMs, st.lastPutMs);
      services_->line(line);
    }
  }
  releaseNs_ = 0;
  drawnVersion_ = version;
  dirty_ = false;
  presented_ = true;
  lastPresentMs_ = monoMs();
}

void WindowApp::followFocus() {
  // The on-screen keyboard of a phone comes up only for an input text.
  const bool want = rt_->focused() != nullptr;
  if (want == textInput_) return;
  textInput_ = want;
  if (want)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

void WindowApp::toggleFullscreen() {
  SDL_Window* w = view_->window();
  const bool full = (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (SDL_SetWindowFullscreen(w, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    services_->line(std::string("window: cannot change full screen: ") + SDL_GetError());
  dirty_ = true;  // the letterbox is fitted to the new size
}

void WindowApp::flushMixerLog() {
  // The mixer reports only sounds it could not play: a missing or broken asset, always said.
  for (const std::string& l : mixer_->takeLog()) {
    services_->line(l);
    warn(l);
  }
}

}  // namespace

int runWindow(const WindowOptions& options, const RuntimeFactory& make,
              const ScriptRunner& script) {
  WindowApp app(options);
  return app.run(make, script);
}

}  // namespace zl::sdl
