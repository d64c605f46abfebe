#pragma once
// The browser platform for one page: the page calls step() when something is due, hands over
// pointer, key and resize events, pulls the mixed sound for Web Audio and receives the bundle's
// files as it fetches them. Everything runs on the page's one thread.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/web/web_services.h"
#include "runtime/render/compositor.h"
#include "runtime/render/letterbox.h"
#include "runtime/runtime.h"
#include "runtime/sound/audio_clock.h"
#include "runtime/sound/mixer.h"
#include "runtime/text/text_engine.h"

namespace zl::web {

class WebApp {
 public:
  WebApp(std::string bundleDir, std::string dataDir, bool verbose);
  ~WebApp();
  using RuntimeFactory = std::function<std::unique_ptr<Runtime>(Services)>;
  bool start(const RuntimeFactory& make);

  // Runs what is due at the page's monotonic time, syncs sound and draws. Returns the ms until
  // something is due next (0: at the next animation frame), or -1 when only an event can
  // change anything.
  double step(double nowMs);
  void resize(int canvasW, int canvasH);
  void pointer(int phase, double canvasX, double canvasY);  // 0 down, 1 move, 2 up
  void key(Key key, char32_t ch);
  void dialogAnswered(const std::string& label);
  // Web Audio's pull: `frames` interleaved stereo frames at the mixer's rate.
  const float* renderAudio(int frames);
  void audioStarted();
  void audioStopped();  // the context was suspended: the monotonic clock leads again
  bool wantsAudio() const { return wantAudio_; }
  bool wantsText() const;

  // The frame drawn last, RGBA bytes for a canvas ImageData, and where it goes.
  const uint8_t* frameRgba() const { return rgba_.data(); }
  const Letterbox& placement() const { return place_; }
  bool frameChanged() const { return frameChanged_; }
  void frameShown() { frameChanged_ = false; }

  // The bundle's files that are fetched on demand (the pages' audio and pictures) and not here
  // yet.
  std::vector<std::string> takeMissing();
  void fileArrived(const std::string& relativePath);
  WebServices& services() { return *services_; }
  Runtime* runtime() { return rt_.get(); }

 private:
  void advance(double nowMs);
  void syncSound(double nowMs);
  void draw();
  void askForPictures();  // the pictures of the page on show and its neighbours not here yet
  bool haveFile(const std::string& relative);

  std::string bundleDir_, dataDir_;
  bool verbose_;
  std::unique_ptr<WebServices> services_;
  std::unique_ptr<TextEngine> text_;
  std::unique_ptr<Compositor> compositor_;
  std::unique_ptr<Mixer> mixer_;
  std::unique_ptr<Runtime> rt_;
  AudioClock clock_;
  bool audioRunning_ = false;
  bool wantAudio_ = false;
  double lastAudibleMs_ = 0;
  double nowMs_ = 0;
  int canvasW_ = 0, canvasH_ = 0;
  Letterbox place_;
  Image frame_;
  std::vector<uint8_t> rgba_;
  unsigned long drawnVersion_ = 0;
  unsigned long version_ = ~0ul;
  double askedScale_ = 0;
  bool dirty_ = true;
  bool frameChanged_ = false;
  std::vector<float> audio_;
  std::set<std::string> present_, requested_;
  std::vector<std::string> missing_;
};

}  // namespace zl::web
