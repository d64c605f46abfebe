#include "platform/web/web_app.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/web/page_view.h"
#include "runtime/display/clip.h"
#include "runtime/services/bundle_file.h"
#include "runtime/sound/voice_list.h"

namespace zl::web {

namespace {

int64_t monoNs() {
  using namespace std::chrono;
  return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

constexpr double kAudioIdleMs = 10000;          // a long silence lets the audio context sleep
constexpr const char* kAudioFolder = "audio/";  // fetched when a page needs it

}  // namespace

WebApp::WebApp(std::string bundleDir, std::string dataDir, bool verbose)
    : bundleDir_(std::move(bundleDir)), dataDir_(std::move(dataDir)), verbose_(verbose) {}

WebApp::~WebApp() {
  rt_.reset();  // before the services and engines it calls
  mixer_.reset();
  compositor_.reset();
  text_.reset();
  services_.reset();
}

bool WebApp::makeRuntime(const RuntimeFactory& make) {
  services_ = std::make_unique<WebServices>(dataDir_, bundleDir_, verbose_);
  mixer_ = std::make_unique<Mixer>(Mixer::Threading::Manual);  // no threads in a plain page
  rt_ = make(services_->services());
  if (!rt_) return false;
  services_->attach(rt_.get());
  mixer_->setPositionTolerance(1.5 / std::max(1.0, rt_->document().frameRate));
  return true;
}

void WebApp::makeEngines() {
  text_ = std::make_unique<TextEngine>(bundleDir_ + "/fonts");
  rt_->setTextEngine(text_.get());
  compositor_ = std::make_unique<Compositor>(bundleDir_, *text_);
}

void WebApp::startRuntime() {
  rt_->start();
  rt_->runPosted();
}

bool WebApp::prepareFirstFrame(double untilMs) {
  if (!rt_ || !compositor_ || !rt_->root() || drawnVersion_ != 0) return false;
  if (!firstListed_) {
    firstListed_ = true;
    const Document& doc = rt_->document();
    const Letterbox fit = fitStage(doc.width, doc.height, canvasW_, canvasH_);
    compositor_->expectFrame(static_cast<int>(std::lround(doc.width * fit.scale)),
                             static_cast<int>(std::lround(doc.height * fit.scale)), fit.scale);
    const Clip& root = *rt_->root();
    StagePlace at;
    if (fit.scale > 0 && stagePlaceOf(root, at))
      first_ = frameContents(doc, root.symbol(), root.currentFrame(), at);
  }
  while (firstText_ < first_.texts.size() || firstBitmap_ < first_.bitmaps.size()) {
    if (firstText_ < first_.texts.size()) {
      compositor_->prepareText(first_.texts[firstText_++]);
    } else {
      const ShownBitmap& b = first_.bitmaps[firstBitmap_++];
      // One still to come is decoded when it arrives.
      if (haveFile(b.def->file)) compositor_->preparePicture(b);
    }
    if (emscripten_get_now() >= untilMs) break;
  }
  const bool left = firstText_ < first_.texts.size() || firstBitmap_ < first_.bitmaps.size();
  if (!left) first_ = {};
  return left;
}

void WebApp::resize(int canvasW, int canvasH) {
  if (canvasW == canvasW_ && canvasH == canvasH_) return;
  canvasW_ = canvasW;
  canvasH_ = canvasH;
  dirty_ = true;
}

double WebApp::step(double nowMs) {
  nowMs_ = nowMs;
  advance(nowMs);
  syncSound(nowMs);
  draw();
  if (rt_->animating() || clock_.awaitingDevice()) return 0;
  double budget = rt_->nextDue() - clock_.now();
  const double wait =
      !std::isfinite(budget) ? (wantAudio_ ? 1000 : -1) : std::clamp(budget, 0.0, 1000.0);
  // A sleep chosen because nothing was due is document time, or a timer due after it (or after
  // a wait for input) would never come: the clock drops longer gaps as a suspended page's.
  clock_.master().allowGap(wait < 0 ? std::numeric_limits<double>::infinity() : wait);
  return wait;
}

void WebApp::afterFrame() {
  if (!rt_) return;
  askForPictures();
  mixer_->decodePending();
}

bool WebApp::prepare(bool picturesComing) {
  if (!rt_ || picturesComing || !rt_->preparation().pending()) return false;
  const bool put = !dirty_ && rt_->version() == drawnVersion_ && canvas_.toPut().empty();
  const double untilDue = clock_.awaitingDevice() ? 0 : rt_->nextDue() - clock_.now();
  if (!FramePreparation::mayPrepare(put, false, rt_->animating(), untilDue)) return false;
  return rt_->preparation().step(*compositor_) && rt_->preparation().pending();
}

void WebApp::advance(double nowMs) {
  // A context that stays suspended (no touch yet) is given up on: time goes on.
  const double t =
      clock_.step(nowMs, audioRunning_ ? mixer_->playedFrames(monoNs()) : std::nullopt, *mixer_);
  rt_->runPosted();
  if (t > rt_->now()) rt_->advanceTo(t);
  rt_->runPosted();
}

bool WebApp::haveFile(const std::string& relative) {
  if (present_.count(relative)) return true;
  if (requested_.count(relative)) return false;  // on its way: fileArrived says when it is here
  // The pages' audio only ever comes by fileArrived: no look in the file system (a slow one
  // here) for a file that cannot be there.
  if (relative.rfind(kAudioFolder, 0) == 0) return false;
  struct stat st {};
  if (::stat((bundleDir_ + "/" + relative).c_str(), &st) == 0) {
    present_.insert(relative);
    return true;
  }
  return false;
}

void WebApp::syncSound(double nowMs) {
  const std::vector<VoiceRequest> voices = voicesToMix(
      rt_->sound(),
      [this](const std::string& file) -> std::optional<std::string> {
        // Resolved once a file: a voice asks on every step.
        auto known = soundPaths_.find(file);
        if (known == soundPaths_.end())
          known = soundPaths_.emplace(file, bundleFile(bundleDir_, file)).first;
        const std::optional<std::string>& path = known->second;
        if (!path) return std::nullopt;
        if (haveFile(file)) return path;
        // Not fetched yet: the voice joins, at its position then, once the file is here.
        if (file.rfind(kAudioFolder, 0) == 0 && requested_.insert(file).second)
          missing_.push_back(file);
        return std::nullopt;
      },
      bundleDir_);
  // Decoding what the update asked for waits for afterFrame or the next pull of the sound.
  mixer_->update(voices, clock_.reading());
  for (const std::string& l : mixer_->takeLog()) services_->line(l);

  if (mixer_->audible()) {
    if (!wantAudio_) {
      wantAudio_ = true;
      if (!audioRunning_) clock_.deviceOpened(nowMs);
    }
    lastAudibleMs_ = nowMs;
  } else if (wantAudio_ && nowMs - lastAudibleMs_ > kAudioIdleMs) {
    wantAudio_ = false;
  }
}

const float* WebApp::renderAudio(int frames) {
  audio_.assign(static_cast<size_t>(std::max(0, frames)) * Mixer::kChannels, 0.0f);
  if (!mixer_ || frames <= 0) return audio_.data();
  // The rings are filled on this thread too: decode before and after, so a pull never starves
  // while the page's loop sleeps.
  mixer_->decodePending();
  mixer_->render(audio_.data(), frames);
  mixer_->decodePending();
  return audio_.data();
}

void WebApp::audioStarted() {
  if (audioRunning_) return;
  audioRunning_ = true;
  mixer_->deviceStarted();
}

void WebApp::audioStopped() { audioRunning_ = false; }

bool WebApp::wantsText() const { return rt_ && rt_->focused() != nullptr; }

void WebApp::pointer(int phase, double canvasX, double canvasY) {
  const Letterbox& place = placement();
  if (!rt_ || place.width <= 0) return;
  const double x = place.stageX(canvasX);
  const double y = place.stageY(canvasY);
  catchUp();
  if (phase == 0) rt_->pointerDown(x, y);
  if (phase == 1) rt_->pointerMove(x, y);
  if (phase == 2) rt_->pointerUp(x, y);
  rt_->runPosted();
}

void WebApp::catchUp() {
  // What is due by now runs before the input, as it arrived after it: the page may have slept
  // since its last step, with nothing due, so the time is read here.
  nowMs_ = std::max(nowMs_, emscripten_get_now());
  advance(nowMs_);
}

void WebApp::wheel(double canvasX, double canvasY, double notches) {
  const Letterbox& place = placement();
  if (!rt_ || place.width <= 0) return;
  catchUp();
  rt_->wheel(place.stageX(canvasX), place.stageY(canvasY), notches);
  rt_->runPosted();
}

void WebApp::key(Key key, char32_t ch) {
  if (!rt_) return;
  catchUp();
  rt_->keyDown(key, ch);
  rt_->runPosted();
}

void WebApp::dialogAnswered(const std::string& label) {
  services_->dialogAnswered(label);
  rt_->runPosted();
}

std::vector<std::string> WebApp::takeMissing() {
  std::vector<std::string> out;
  out.swap(missing_);
  return out;
}

void WebApp::fileArrived(const std::string& relativePath) {
  const bool asked = requested_.erase(relativePath) > 0;
  present_.insert(relativePath);
  if (!asked || relativePath.rfind(kAudioFolder, 0) == 0) return;
  // The picture cache remembers a file it did not find; the page on show is drawn again only
  // when it shows the picture.
  compositor_->pictureArrived(relativePath);
  if (pictureOnShow(*rt_, relativePath)) dirty_ = true;
}

void WebApp::fileDropped(const std::string& relativePath) { present_.erase(relativePath); }

void WebApp::askForPictures() {
  if (version_ == rt_->version() && askedScale_ == placement().scale) return;
  version_ = rt_->version();
  askedScale_ = placement().scale;
  for (const std::string& f : picturesWanted(*rt_, placement().scale))
    if (!haveFile(f) && requested_.insert(f).second) missing_.push_back(f);
}

void WebApp::draw() {
  const unsigned long version = rt_->version();
  if (!dirty_ && version == drawnVersion_) return;
  const Document& doc = rt_->document();
  canvas_.draw(*compositor_, rt_->stage(), doc.width, doc.height, canvasW_, canvasH_,
               rt_->takeDamage(), dirty_);
  drawnVersion_ = version;
  dirty_ = false;
}

}  // namespace zl::web
