#include "runtime/display/clip.h"

#include <algorithm>

#include "runtime/runtime.h"

namespace zl {

namespace {
// Keeps the frame-entry nesting count right however an entry ends.
class NestGuard {
 public:
  explicit NestGuard(Runtime& rt) : rt_(rt), ok_(rt.enterNesting()) {}
  ~NestGuard() {
    if (ok_) rt_.leaveNesting();
  }
  bool ok() const { return ok_; }

 private:
  Runtime& rt_;
  bool ok_;
};
}  // namespace

Clip::Clip(Runtime& rt, const SymbolDef& symbol)
    : DisplayObject(rt, DisplayKind::Clip, std::string(symbol.className)), sym_(&symbol) {
  placed_.resize(sym_->placements().size(), nullptr);
  if (sym_->stream()) runtime().sound().registerStream(this);
  streamArmed_ = true;  // a clip that appears playing is heard, as if played
  runtime().notePlaying(this, true);
  reconcile(1);
}

Clip::~Clip() { runtime().forgetPlaying(this); }

bool Clip::hasLabel(std::string_view label) const { return sym_->frameOf(label) != 0; }

int Clip::frameOf(std::string_view label) const {
  int frame = sym_->frameOf(label);
  if (frame == 0)
    throw MissingLabel("label '" + std::string(label) + "' not found in " + className());
  return frame;
}

void Clip::gotoAndStop(int frame) { gotoFrame(frame, false); }
void Clip::gotoAndStop(std::string_view label) { gotoFrame(frameOf(label), false); }
void Clip::gotoAndPlay(int frame) { gotoFrame(frame, true); }
void Clip::gotoAndPlay(std::string_view label) { gotoFrame(frameOf(label), true); }

void Clip::play() {
  streamArmed_ = true;
  setPlaying(true);
}

void Clip::stop() { setPlaying(false); }

void Clip::setPlaying(bool p) {
  if (p == playing_) return;
  playing_ = p;
  runtime().notePlaying(this, p);
}

void Clip::addFrameScript(int frame, std::function<void()> action) {
  if (frame < 1 || frame > totalFrames()) {
    runtime().log("frame action outside the timeline of " + className() + ": " +
                  std::to_string(frame));
    return;
  }
  actions_[frame] = std::move(action);
}

void Clip::gotoFrame(int frame, bool play) {
  frame = std::clamp(frame, 1, totalFrames());
  if (play) streamArmed_ = true;
  setPlaying(play);
  if (frame == frame_) return;  // a go-to the frame shown enters nothing
  enterFrame(frame);
}

void Clip::advance() {
  if (!playing_ || totalFrames() == 1) return;
  enterFrame(frame_ >= totalFrames() ? 1 : frame_ + 1);
}

void Clip::enterFrame(int frame) {
  Runtime& rt = runtime();
  NestGuard guard(rt);
  if (!guard.ok()) return;
  frame_ = frame;
  frameEnteredAt_ = rt.now();
  // A frame looks different only where its children change, and those changes mark themselves:
  // a sound-only clip playing on must not redraw the stage 24 times a second.
  std::vector<Ref<DisplayObject>> created = reconcile(frame);
  if (!runAction(frame)) return;  // the action removed this clip
  for (auto& ref : created)
    if (DisplayObject* c = ref.get(); c && c->parent() == this && c->pendingFirstEntry())
      c->enterFirstFrame();
}

void Clip::enterFirstFrame() {
  Runtime& rt = runtime();
  NestGuard guard(rt);
  if (!guard.ok()) return;
  pendingFirst_ = false;
  frameEnteredAt_ = rt.now();
  if (!runAction(1)) return;
  enterPendingChildren();
}

bool Clip::runAction(int frame) {
  auto it = actions_.find(frame);
  if (it != actions_.end()) {
    // Watched only here: a frame without an action cannot end its clip, and most frames of a
    // playing clip have none.
    auto self = watch();
    auto action = it->second;  // the action may replace itself
    action();
    return !self.expired();
  }
  if (sym_->stopsAt(frame)) stop();
  return true;
}

std::vector<Ref<DisplayObject>> Clip::reconcile(int frame) {
  std::vector<Ref<DisplayObject>> created;
  const auto& ps = sym_->placements();
  for (size_t i = 0; i < ps.size(); ++i) {
    bool covers = ps[i].first <= frame && frame <= ps[i].last;
    DisplayObject* live = placed_[i];
    if (!covers && live) {
      removeChild(live);  // empties placed_[i]  // destroyed here, with its listeners and timers
    } else if (covers && !live && ps[i].symbol) {  // only a document built in code has none
      std::unique_ptr<DisplayObject> obj = runtime().create(*ps[i].symbol);
      if (!obj) continue;
      obj->setName(std::string(ps[i].name));
      obj->setTransform(ps[i].transform);
      obj->setAlpha(ps[i].alpha);
      obj->setVisible(ps[i].visible);
      // Depth order: right above the nearest live timeline child placed below it.
      size_t at = 0;
      for (size_t j = i; j-- > 0;)
        if (DisplayObject* below = placed_[j]) {
          const auto& kids = children();
          auto pos = std::find_if(kids.begin(), kids.end(),
                                  [&](const auto& k) { return k.get() == below; });
          at = static_cast<size_t>(pos - kids.begin()) + 1;
          break;
        }
      DisplayObject* raw = attachChild(std::move(obj), at);
      if (!raw) continue;
      placed_[i] = raw;
      raw->placedSlot_ = static_cast<int>(i);
      created.emplace_back(raw);
    }
  }
  return created;
}

}  // namespace zl
