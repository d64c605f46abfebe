#pragma once
// The browser platform for one page: the page calls step() when something is due, hands over
// pointer, key and resize events, pulls the mixed sound for Web Audio and receives the bundle's
// files as it fetches them. Everything runs on the page's one thread.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/web/canvas_frame.h"
#include "platform/web/web_services.h"
#include "runtime/display/frame_contents.h"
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
  // The start in pieces, so the page can draw and take input between them: the runtime (false
  // when it cannot be made), then the fonts and the compositor, then the first page started.
  bool makeRuntime(const RuntimeFactory& make);
  void makeEngines();
  void startRuntime();
  // Before the first frame, once the canvas has its size: the texts and pictures it shows laid
  // out and decoded, items at a time until `untilMs` (the page's clock), so composing it is
  // left with the painting. True while some are left.
  bool prepareFirstFrame(double untilMs);

  // Runs what is due at the page's monotonic time, syncs sound and draws. Returns the ms until
  // something is due next (0: at the next animation frame), or -1 when only an event can
  // change anything.
  double step(double nowMs);
  // What can wait until the frame is on the canvas, in a task of its own after it: the pictures
  // of the page on show and its neighbours asked for, the sound's pending decoding.
  void afterFrame();
  // Idle work after a frame is put: one item of the neighbouring frames' preparation (a text
  // laid out, a picture decoded), when the frame on show is put, nothing moves or is due soon and
  // no picture is on its way (`picturesComing`: preparing before it came would leave it for the
  // turn). True when it prepared one and more may be left; the page asks again then, between its
  // events.
  bool prepare(bool picturesComing);
  void resize(int canvasW, int canvasH);
  void pointer(int phase, double canvasX, double canvasY);  // 0 down, 1 move, 2 up
  // The mouse wheel over a canvas point, in notches (> 0: towards the reader, the page moves on).
  void wheel(double canvasX, double canvasY, double notches);
  void key(Key key, char32_t ch);
  void dialogAnswered(const std::string& label);
  // Web Audio's pull: `frames` interleaved stereo frames at the mixer's rate.
  const float* renderAudio(int frames);
  void audioStarted();
  void audioStopped();  // the context was suspended: the monotonic clock leads again
  bool wantsAudio() const { return wantAudio_; }
  bool wantsText() const;

  // The frame drawn last: where it goes, the rectangles of it (frame pixels) that changed since
  // the page last put them, and each one's bands of RGBA bytes for a canvas ImageData.
  const Letterbox& placement() const { return canvas_.placement(); }
  const std::vector<PixelRect>& frameToPut() const { return canvas_.toPut(); }
  int frameBandRows(size_t rect) const { return canvas_.bandRows(rect); }
  const uint8_t* frameBand(size_t rect, int band) { return canvas_.band(rect, band); }
  void frameShown() { canvas_.put(); }

  // The bundle's files that are fetched on demand (the pages' audio and pictures) and not here
  // yet.
  std::vector<std::string> takeMissing();
  void fileArrived(const std::string& relativePath);
  // The page let go of a page's audio file to keep its memory low: asked for again if wanted.
  void fileDropped(const std::string& relativePath);
  WebServices& services() { return *services_; }
  Runtime* runtime() { return rt_.get(); }

 private:
  void advance(double nowMs);
  void catchUp();  // advance() to the page's time now, before an input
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
  CanvasFrame canvas_;
  unsigned long drawnVersion_ = 0;
  unsigned long version_ = ~0ul;
  double askedScale_ = 0;
  bool dirty_ = true;  // the canvas no longer holds the frame: drawn whole next
  bool firstListed_ = false;
  FrameContents first_;  // what the first frame shows, until prepared
  size_t firstText_ = 0, firstBitmap_ = 0;
  std::vector<float> audio_;
  std::set<std::string> present_, requested_;
  std::map<std::string, std::optional<std::string>> soundPaths_;  // bundle name -> its path
  std::vector<std::string> missing_;
};

}  // namespace zl::web
