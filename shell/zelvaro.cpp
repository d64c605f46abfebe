#include "shell/zelvaro.h"

#include <cmath>

#include "host/const.h"
#include "shell/bundle_settings.h"
#include "shell/notices.h"

namespace zl {

namespace {
constexpr int kMainFrame = 11;
}  // namespace

Zelvaro::Zelvaro(Runtime& rt, const SymbolDef& symbol, std::shared_ptr<HostLink> link)
    : StateOwner(rt, std::move(link), [&rt](AppState& app) { loadBundleSettings(rt, app); }),
      BookHost(rt, symbol),
      place_(rt) {
  addFrameScript(1, [this] { startUp(); });
  int main = hasLabel("main") ? frameOf("main") : kMainFrame;
  if (main != kMainFrame)
    rt.log("the root's \"main\" label stands on frame " + std::to_string(main));
  addFrameScript(main, [this] { enterMain(); });
  AppState& app = state();
  app.ROOT = Ref<BookHost>(this);
  app.THIS = Ref<BookHost>(this);
  addListener(Const::GO_TO_CREDITS, *this, "gotoCreditsHandler",
              [this](Event& e) { gotoCreditsHandler(e); });
  installNotices(rt);
  Ref<Zelvaro> self(this);
  rt.setStatics([self] { return self ? self->ownState().forDump() : nlohmann::json::object(); });
}

Zelvaro::~Zelvaro() = default;

void Zelvaro::resetSwipeState() { swipe.reset(); }

void Zelvaro::startUp() {
  Runtime& rt = runtime();
  resetSwipeState();
  startTouchTool();
  stop();
  stopAllSounds();
  rt.setInputMode(InputMode::TouchPoint);
  if (SystemService* system = rt.services().system) system->keepAwake(true);
  rt.setFocusRect(false);
  // Waits for the start clip to exist; it keeps no tick due meanwhile, and none at all if the
  // book is opened before the start clip ever shows.
  rt.addEnterFrame(
      *this, "checkStartClip", [this] { checkStartClip(); },
      [this] { return childAs<Clip>("mcAbhi") != nullptr; });
  // Nothing to set up on our platforms beyond asking: the services exist or they do not.
  const Services& s = rt.services();
  dialogAvailable_ = s.dialog && s.dialog->supported();
  shareAvailable_ = (s.share && s.share->supported()) || (s.mail && s.mail->supported());
  listenForKeys();
  // The Back key measures its first gap from here. With 1000 stored, Back past page 1 at 3999
  // counts 2 whole seconds and goes to "play"; at 4000 it counts 3 and turns one page back.
  lastTime = static_cast<std::int64_t>(std::floor(rt.now()));
}

void Zelvaro::checkStartClip() {
  auto* abhi = childAs<Clip>("mcAbhi");
  if (!abhi) return;
  // Without this removal each later tick would send the clip back to frame 1.
  runtime().removeEnterFrame(*this, "checkStartClip");
  abhi->gotoAndPlay(1);
}

void Zelvaro::enterMain() {
  stop();
  runtime().setInputMode(InputMode::TouchPoint);
  runtime().setTimeout(*this, Const::WIRING_DELAY_MS, [this] { dilayCall(); });
  // Once the book has entered its first page, before anything is drawn.
  runtime().post(*this, [this] { restorePlace(); });
}

void Zelvaro::restorePlace() {
  Clip* b = book();
  if (!b || currentLabel() != "main") return;
  int page = place_.load(b->totalFrames());
  if (page == b->currentFrame()) return;
  turnBookTo(page);
}

void Zelvaro::leaveBook(const char* screen) {
  place_.saveNow();
  gotoAndStop(screen);
}

Clip* Zelvaro::book() const { return childAs<Clip>("mcCon"); }

DisplayObject* Zelvaro::playButton() const { return child("btnPlay"); }

}  // namespace zl
