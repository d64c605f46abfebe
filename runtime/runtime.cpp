/*
 * Moves a tree of display objects through time on one clock and routes pointer and key input into
 * it. advanceTo drives it: each round runs the earliest due timer or tick, then whatever that
 * posted. Timers, per-tick listeners, clip advances and posted work run through invoke, and the
 * owned ones are skipped once their owner has died. Playing clips sit in playing_, where each clip
 * knows its own slot, so code that reorders the list must renumber them. Visible changes gather in
 * damage_ until takeDamage hands them over.
 */
#include "runtime/runtime.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>

#include "runtime/render/compositor.h"
#include "runtime/services/bundle_file.h"
#include "runtime/services/drawn_dialog.h"
#include "runtime/services/folder_file.h"
#include "runtime/services/warning.h"
#include "runtime/text/text_engine.h"

namespace zl {

void ClassRegistry::add(const std::string& className, ClassFactory factory) {
  // A second registration under the same name replaces the first.
  factories_[className] = std::move(factory);
}

const ClassFactory* ClassRegistry::find(const std::string& className) const {
  auto it = factories_.find(className);
  return it == factories_.end() ? nullptr : &it->second;
}

Runtime::Runtime(Document doc, ClassRegistry classes, Services services)
    : doc_(std::move(doc)),
      classes_(std::move(classes)),
      services_(std::move(services)),
      stage_(std::make_unique<Container>(*this, "Stage")),
      sound_(*this) {
  stage_->setName("stage");
  stage_->onStage_ = true;
  // The platform's dialog goes to DrawnDialog before the service pointer is replaced; the other
  // way round it would be handed the empty dialogs_ pointer or itself.
  dialogs_ = std::make_unique<DrawnDialog>(*this, services_.dialog);
  services_.dialog = dialogs_.get();
  // Factories are looked up by name once, and create then goes by symbol index. The pointers stay
  // good because classes_ is the runtime's own map, whose nodes do not move when others are added.
  factoryOf_.resize(doc_.symbolCount());
  for (size_t i = 0; i < factoryOf_.size(); ++i)
    factoryOf_[i] = classes_.find(std::string(doc_.symbolAt(i).className));
}

Runtime::~Runtime() {
  // The tree goes before the registries its destructors might touch.
  stage_.reset();
}

void Runtime::setTextEngine(TextEngine* t) {
  text_ = t;
  compositor_.reset();  // it measures with the engine it was made with
}

Image Runtime::capture(const DisplayObject* top) {
  if (!text_) {
    ownText_ = std::make_unique<TextEngine>(services_.installDir + "/fonts");
    text_ = ownText_.get();
  }
  // Made on the first capture and kept for later ones, until setTextEngine drops it.
  if (!compositor_) compositor_ = std::make_unique<Compositor>(services_.installDir, *text_);
  Image img;
  compositor_->draw(top ? *top : *stage_, img, doc_.width, doc_.height, 1.0);
  return img;
}

void Runtime::start() {
  std::unique_ptr<DisplayObject> obj = create(doc_.root);
  // The kind is checked because a registered factory may return something other than a clip, and
  // the cast below relies on it.
  if (!obj || obj->kind() != DisplayKind::Clip) {
    log("the root symbol " + doc_.root + " could not be built");
    return;
  }
  // root_ is set before addChild, so code that runs on entering frame 1 can already reach the
  // root.
  root_ = Ref<Clip>(static_cast<Clip*>(obj.get()));
  stage_->addChild(std::move(obj));  // enters the root's frame 1 at once
  runPosted();
}

std::unique_ptr<DisplayObject> Runtime::create(const std::string& className) {
  const SymbolDef* sym = doc_.symbol(className);
  if (!sym) {
    log("no symbol named " + className);
    return nullptr;
  }
  return create(*sym);
}

std::unique_ptr<DisplayObject> Runtime::create(const SymbolDef& symbol) {
  // Counts the create calls under way on this thread. With kNestingLimit at 64, the 65th call
  // inside the others returns null, which ends a symbol whose construction keeps creating itself.
  static thread_local int depth = 0;
  const SymbolDef* sym = &symbol;
  if (depth >= kNestingLimit) {
    log("symbols nest too deep at " + std::string(sym->className));
    return nullptr;
  }
  ++depth;
  // The destructor lowers the count on every way out, a throwing factory included.
  struct Leave {
    ~Leave() { --depth; }
  } leave;
  auto i = static_cast<size_t>(sym->index);
  // An index counts only if the document's symbol there is this very object; a definition made
  // elsewhere could carry a number that belongs to another symbol, so it is looked up by name.
  bool ours = sym->index >= 0 && i < factoryOf_.size() && &doc_.symbolAt(i) == sym;
  const ClassFactory* f = ours ? factoryOf_[i] : classes_.find(std::string(sym->className));
  if (f) return (*f)(*this, *sym);
  switch (sym->kind()) {
    case SymbolKind::Clip:
      return std::make_unique<Clip>(*this, *sym);
    case SymbolKind::Button:
      return std::make_unique<Button>(*this, *sym);
    case SymbolKind::Text:
      return std::make_unique<TextField>(*this, *sym);
    case SymbolKind::Bitmap:
      return std::make_unique<Bitmap>(*this, *sym);
    case SymbolKind::Shape:
      return std::make_unique<Shape>(*this, *sym);
  }
  return nullptr;
}

// ---- clock, ticks and timers ----

double Runtime::nextTickTime() const { return tickTime(ticks_ + 1); }

// Worked out from the count rather than by adding up steps, so rounding does not build up: at 24
// frames a second tick 3 falls at 125 ms.
double Runtime::tickTime(long tick) const {
  return static_cast<double>(tick) * 1000.0 / doc_.frameRate;
}

// Guesses the tick by rounding up, then corrects the guess against tickTime. At 24 frames a
// second, 100 ms gives 2.4, so tick 3 at 125 ms. The answer is at least ticks_ + 1, even for a
// time already past.
long Runtime::firstTickAtOrAfter(double ms) const {
  long tick = ticks_ + 1;
  const double at = std::ceil(ms * doc_.frameRate / 1000.0);
  if (at >= 1e15) return static_cast<long>(1e15);  // an absurd length: never, in effect
  if (at > static_cast<double>(tick)) tick = static_cast<long>(at);
  // The division may round either way by a step.
  while (tick > ticks_ + 1 && tickTime(tick - 1) >= ms) --tick;
  while (tickTime(tick) < ms) ++tick;
  return tick;
}

namespace {
// The frames on which a clip symbol's own timeline changes something. A placement adds its first
// frame and the one after its last, where the child is gone: a child on frames 3 to 5 and a stop
// on 5 give 3, 5, 6.
std::vector<int> marksOf(const SymbolDef& s) {
  std::vector<int> marks;
  for (const Placement& p : s.placements()) {
    marks.push_back(p.first);
    marks.push_back(p.last + 1);
  }
  for (const FrameLabel& l : s.clip().labels) marks.push_back(l.frame);
  marks.insert(marks.end(), s.clip().stops.begin(), s.clip().stops.end());
  // firstAfter searches by halves, so the list has to be sorted.
  std::sort(marks.begin(), marks.end());
  marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
  return marks;
}

// Strictly after `frame`: the frame a clip already stands on has had its effect.
int firstAfter(const std::vector<int>& marks, int frame, int none) {
  auto it = std::upper_bound(marks.begin(), marks.end(), frame);
  return it == marks.end() ? none : *it;
}
}  // namespace

int Runtime::nextMarkedFrame(const SymbolDef& s, int frame) const {
  // One past the last frame stands for the wrap to frame 1.
  const int none = s.frames + 1;
  const auto i = static_cast<size_t>(s.index);
  if (s.index < 0 || i >= doc_.symbolCount() || &doc_.symbolAt(i) != &s)
    return firstAfter(marksOf(s), frame, none);  // a symbol made alone: rare, not kept
  if (marks_.size() < doc_.symbolCount()) marks_.resize(doc_.symbolCount());
  // A null pointer means not worked out yet, which an empty list could not be told from. The marks
  // hold for every clip of the symbol, so they leave out what a single clip adds.
  if (!marks_[i]) marks_[i] = std::make_unique<std::vector<int>>(marksOf(s));
  return firstAfter(*marks_[i], frame, none);
}

long Runtime::quietTicks(const Clip& c) const {
  const int frame = c.currentFrame();
  // Past the last frame the clip wraps to frame 1, which always counts as a change.
  int next = nextMarkedFrame(c.symbol(), frame);
  // Actions belong to the clip, not the symbol, so they are looked up fresh each time. On frame 5
  // of a 20-frame clip, a next mark at 12 and an action on 9 give 4 ticks; with neither, the wrap
  // at 21 gives 16.
  if (auto a = c.actions_.upper_bound(frame); a != c.actions_.end())
    next = std::min(next, a->first);
  return std::max(1, next - frame);
}

bool Runtime::ticksWanted() const {
  // A listener without `wanted` counts as having work on every tick.
  if (enterFrame_.any([](const EnterFrame& e) { return !e.wanted || e.wanted(); })) return true;
  // The list may still hold stopped clips and emptied entries, hence the checks on each.
  for (const PlayEntry& e : playing_)
    if (e.clip && e.clip->isPlaying() && e.clip->onStage()) return true;
  return false;
}

double Runtime::nextDue() const {
  double due = std::numeric_limits<double>::infinity();
  if (enterFrame_.any([](const EnterFrame& e) { return !e.wanted || e.wanted(); })) {
    // No tick can come sooner than the next one, so the clips need not be asked.
    due = nextTickTime();
  } else {
    // The largest long stands for no tick wanted; left unchanged, it keeps due at infinity unless
    // a timer lowers it.
    long tick = std::numeric_limits<long>::max();
    for (const PlayEntry& e : playing_)
      if (e.clip && e.clip->isPlaying() && e.clip->onStage())
        tick = std::min(tick, ticks_ + quietTicks(*e.clip));
    // What follows a sound's end (the Play button shown again) hears it on the next tick.
    if (const double end = sound_.nextEnd(now_); std::isfinite(end))
      tick = std::min(tick, firstTickAtOrAfter(end));
    if (tick != std::numeric_limits<long>::max()) due = tickTime(tick);
  }
  for (const Timer& t : timers_) due = std::min(due, t.due);
  return due;
}

// Each round searches the timers anew, since the callbacks of the last round may have set or
// cleared some. A zero timeout set during a tick is due at now_, so it still runs in this call,
// before the next tick.
void Runtime::advanceTo(double ms) {
  runPosted();
  for (;;) {
    double tickAt = nextTickTime();
    const Timer* first = nullptr;
    for (const Timer& t : timers_)
      if (!first || t.due < first->due || (t.due == first->due && t.seq < first->seq)) first = &t;
    double timerAt = first ? first->due : std::numeric_limits<double>::infinity();
    double next = std::min(tickAt, timerAt);
    if (next > ms) break;
    now_ = std::max(now_, next);
    // On a tie the timer goes first: at 24 frames a second a timer due at 125 ms runs before tick
    // 3. The skipping branch keeps to this by stopping just short of the timer.
    if (timerAt <= tickAt) {
      fireTimer();
    } else if (!ticksWanted()) {
      // Nothing would run: count the ticks up to the next timer or ms without doing them.
      const double until = std::min(ms, std::nextafter(timerAt, 0.0));
      // Clamped so an absurd wait cannot overflow the count (it would take ages to tick anyway).
      const double lastAt = std::min(std::floor(until * doc_.frameRate / 1000.0), 1e15);
      // The floor may be a step off after rounding, so the two loops settle `last` on the latest
      // tick whose time is not past `until`. At 24 frames a second, 990 ms gives 23.76, so tick
      // 23.
      long last = static_cast<long>(lastAt);
      while (lastAt < 1e15 && static_cast<double>(last + 1) * 1000.0 / doc_.frameRate <= until)
        ++last;
      while (last > ticks_ && static_cast<double>(last) * 1000.0 / doc_.frameRate > until) --last;
      // A library sound's end makes its tick one that runs: what follows the end hears it there.
      if (const double end = sound_.nextEnd(now_); std::isfinite(end))
        last = std::min(last, firstTickAtOrAfter(end) - 1);
      // Each pass counts at least one tick, so the loop moves on even when `last` has not passed
      // ticks_.
      ticks_ = std::max(ticks_ + 1, last);
      now_ = std::max(now_, static_cast<double>(ticks_) * 1000.0 / doc_.frameRate);
      continue;
    } else {
      tick();
    }
    runPosted();
  }
  // ms may lie between two ticks, and the animators below must see the clock at its final place.
  now_ = std::max(now_, ms);
  runKeyed(animators_);
  runPosted();
}

void Runtime::advanceFrames(int n) {
  // The target is one tick's exact time, taken from the count as it then stands; timers due by
  // then run as well.
  for (int i = 0; i < n; ++i) advanceTo(nextTickTime());
}

int Runtime::setTimeout(const Lifetime& owner, double ms, std::function<void()> fn) {
  int id = nextTimerId_++;
  // A negative delay counts as zero. timerSeq_ settles ties, so two timers set at the same moment
  // for 50 ms fire in the order they were set.
  timers_.push_back({id, now_ + std::max(0.0, ms), timerSeq_++, owner.watch(), std::move(fn)});
  return id;
}

void Runtime::clearTimeout(int id) {
  // An id that has already fired matches nothing, so a late or repeated clear does no harm.
  std::erase_if(timers_, [id](const Timer& t) { return t.id == id; });
}

// Picks by the same order as advanceTo's search, due time and then seq, so it takes the timer the
// clock was just moved to.
void Runtime::fireTimer() {
  auto it = std::min_element(timers_.begin(), timers_.end(), [](const Timer& a, const Timer& b) {
    return a.due < b.due || (a.due == b.due && a.seq < b.seq);
  });
  if (it == timers_.end()) return;
  // Taken out of the list before it runs: the callback may set or clear timers, which would move
  // or remove the element under it.
  Timer t = std::move(*it);
  timers_.erase(it);
  if (t.owner.expired()) return;  // a timer dies with its owner
  invoke(t.fn);
}

void Runtime::addEnterFrame(const Lifetime& owner, const std::string& key, std::function<void()> fn,
                            std::function<bool()> wanted) {
  enterFrame_.add(owner, key, {std::move(fn), std::move(wanted)});
}

void Runtime::removeEnterFrame(const Lifetime& owner, const std::string& key) {
  enterFrame_.remove(owner, key);
}

void Runtime::addAnimator(const Lifetime& owner, const std::string& key, std::function<void()> fn) {
  animators_.add(owner, key, std::move(fn));
}

void Runtime::removeAnimator(const Lifetime& owner, const std::string& key) {
  animators_.remove(owner, key);
}

bool Runtime::animating() const { return animators_.any(); }

// Goes through a snapshot because a callback may add or remove entries, and checks each owner just
// before its call because an earlier callback may have destroyed it.
void Runtime::runKeyed(const OwnerKeyedList<std::function<void()>>& list) {
  for (auto& call : list.snapshot())
    if (!call.first.expired()) invoke(call.second);
}

void Runtime::notePlaying(Clip* c, bool playing) {
  // A clip of one frame never moves: playing or not, a tick has nothing to do with it.
  if (c->totalFrames() <= 1) return;
  if (!playing) {
    // The entry stays where it is, since removing it would shift the slots the other clips
    // remember.
    if (c->playSlot_ >= 0) playingStale_ = true;  // dropped at the next tick
    return;
  }
  if (c->playSlot_ >= 0) {
    // Stopped and played again since the last tick: it plays from now, as a newcomer.
    playing_[static_cast<size_t>(c->playSlot_)].seq = playSeq_++;
    // The new seq puts the entry after others of its depth, while its slot is still the old one.
    playingSorted_ = false;
    return;
  }
  c->playSlot_ = static_cast<int>(playing_.size());
  playing_.push_back({c, c->depth(), playSeq_++, c->onStage()});
  // The new seq is the highest yet, so appending keeps the order unless the entry before is
  // deeper: depths 1, 2 and then 1 need a sort.
  if (playing_.size() > 1 && playing_[playing_.size() - 2].depth > c->depth())
    playingSorted_ = false;
}

// Has to run before the clip's memory goes, as the entry holds a plain pointer. The entry is
// emptied and not erased, so a tick walking the list keeps its place.
void Runtime::forgetPlaying(Clip* c) {
  if (c->playSlot_ < 0) return;
  playing_[static_cast<size_t>(c->playSlot_)].clip = nullptr;
  c->playSlot_ = -1;
  playingStale_ = true;
}

void Runtime::playingMoved(Clip* c) {
  if (c->playSlot_ < 0) return;
  const auto slot = static_cast<size_t>(c->playSlot_);
  // Slots hold still during a tick, since the list is only packed at its start; the number can be
  // kept and applied at the end.
  if (slot < tickFrozen_)
    movedDuringTick_.push_back(slot);
  else
    refreshPlaying(slot);
}

void Runtime::refreshPlaying(size_t slot) {
  PlayEntry& e = playing_[slot];
  // The clip may have died after its move was put off to the tick's end.
  if (!e.clip) return;
  if (e.depth != e.clip->depth()) playingSorted_ = false;
  e.depth = e.clip->depth();
  e.onStage = e.clip->onStage();
}

// Packs the list in place and sorts it only if needed. Packing keeps the remaining entries in
// their order, so a list that was sorted stays so.
void Runtime::sortPlaying() {
  if (!playingStale_ && playingSorted_) return;
  size_t w = 0;
  for (size_t r = 0; r < playing_.size(); ++r) {
    const PlayEntry& e = playing_[r];
    if (!e.clip) continue;
    if (!e.clip->isPlaying()) {
      // Without a slot, a clip that plays again later is added as a new entry.
      e.clip->playSlot_ = -1;
      continue;
    }
    playing_[w++] = e;
  }
  playing_.resize(w);
  playingStale_ = false;
  if (!playingSorted_) {
    std::sort(playing_.begin(), playing_.end(), [](const PlayEntry& a, const PlayEntry& b) {
      return a.depth != b.depth ? a.depth < b.depth : a.seq < b.seq;
    });
    playingSorted_ = true;
  }
  // Packing and sorting move entries, so the slots are renumbered: when the middle one of three is
  // dropped, the last clip goes from slot 2 to 1.
  for (size_t i = 0; i < playing_.size(); ++i) playing_[i].clip->playSlot_ = static_cast<int>(i);
}

void Runtime::tick() {
  // Counted first, so listeners and clips that ask for tickCount get the number of the tick they
  // run in.
  ++ticks_;
  // 1. Enter-frame listeners, whether or not their clip plays.
  for (auto& call : enterFrame_.snapshot())
    if (!call.first.expired()) invoke(call.second.run);

  // 2. Every clip playing at the start of the tick advances one frame, parents first. Entries
  // added meanwhile lie past the frozen ones; one whose clip dies on the way is emptied.
  sortPlaying();
  tickFrozen_ = playing_.size();
  for (size_t i = 0; i < tickFrozen_; ++i) {
    const PlayEntry& e = playing_[i];
    // Copied out of the entry: advancing may start other clips, and the growing list may then move
    // the storage `e` refers to.
    Clip* c = e.clip;
    // Being on stage is judged as of the tick's start, but playing is asked now, so a clip stopped
    // by an earlier one in this tick does not advance.
    if (c && e.onStage && c->isPlaying()) invoke([c] { c->advance(); });
  }
  // Lifted before the put-off moves are applied, so a later move updates its entry at once.
  tickFrozen_ = 0;
  for (size_t slot : movedDuringTick_) refreshPlaying(slot);
  movedDuringTick_.clear();
}

// ---- input ----

namespace {
struct Hit {
  DisplayObject* target = nullptr;
  bool leaf = false;  // a drawing was hit; its nearest clip or button takes it
};

// Searches depth first and stops at the first thing hit. A drawing has no target of its own: it
// reports a leaf, which the nearest enclosing clip turns into itself. A shape in a clip inside
// another clip thus gives the inner clip.
Hit hitAt(DisplayObject* o, Point p) {
  if (!o->visible()) return {};
  switch (o->kind()) {
    case DisplayKind::Button: {
      auto* b = static_cast<Button*>(o);
      // A button answers by its own hit area; its children are not searched.
      return b->hitBounds().contains(o->globalToLocal(p)) ? Hit{o, false} : Hit{};
    }
    case DisplayKind::Text: {
      auto* t = static_cast<TextField*>(o);
      if (!t->contentBounds().contains(o->globalToLocal(p))) return {};
      return t->isInput() ? Hit{o, false} : Hit{nullptr, true};
    }
    case DisplayKind::Bitmap:
    case DisplayKind::Shape:
      return o->contentBounds().contains(o->globalToLocal(p)) ? Hit{nullptr, true} : Hit{};
    case DisplayKind::Clip:
    case DisplayKind::Container: {
      const auto& kids = o->children();
      // Back to front, as later children lie on top.
      for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        Hit h = hitAt(it->get(), p);
        if (h.target) return h;
        // A plain container passes the leaf up instead of going on to the siblings below, so a
        // drawing covers what lies behind it even if no clip ever takes the hit.
        if (h.leaf) return o->kind() == DisplayKind::Clip ? Hit{o, false} : h;
      }
      return {};
    }
  }
  return {};
}
}  // namespace

DisplayObject* Runtime::hitTest(double x, double y) { return hitAt(stage_.get(), {x, y}).target; }

void Runtime::dispatchPointer(const char* type, DisplayObject* target, double x, double y) {
  PointerEvent e(type, x, y, true);
  (target ? target : stage_.get())->dispatch(e);
}

void Runtime::pointerDown(double x, double y) {
  DisplayObject* target = hitTest(x, y);
  // Remembered for pointerUp, which compares it with the release target. The Ref lets it notice an
  // element destroyed in between.
  pressTarget_ = Ref<DisplayObject>(target);
  if (target && (target->kind() == DisplayKind::Button ||
                 (target->kind() == DisplayKind::Clip &&
                  (target->hasListener(ev::Tap) || target->hasListener(ev::Click)))))
    target->setPressed(true);
  // A press on anything else leaves the focus where it was.
  if (target && target->kind() == DisplayKind::Text && static_cast<TextField*>(target)->isInput())
    focus(static_cast<TextField*>(target));
  // Sent last, so listeners find the pressed state and the focus already updated.
  dispatchPointer(ev::PointerDown, target, x, y);
}

void Runtime::wheel(double x, double y, double notches) {
  // As with keys, a dialog on show takes the wheel, wherever the pointer is: the page under it
  // must not scroll.
  if (dialogs_->drawn()) return;
  WheelEvent e(x, y, notches);
  DisplayObject* target = hitTest(x, y);
  (target ? target : stage_.get())->dispatch(e);
}

void Runtime::pointerMove(double x, double y) {
  dispatchPointer(ev::PointerMove, hitTest(x, y), x, y);
}

void Runtime::pointerUp(double x, double y) {
  if (DisplayObject* pressed = pressTarget_.get()) pressed->setPressed(false);
  DisplayObject* hit = hitTest(x, y);
  // Tells a release over nothing from one whose target dies during PointerUp: the first sends
  // TouchEnd to the stage, the second sends it to no one.
  bool hadTarget = hit != nullptr;
  Ref<DisplayObject> target(hit);
  DisplayObject* pressed = pressTarget_.get();
  // Press on one button and release over another, and the second gets PointerUp and TouchEnd but
  // neither gets a tap.
  bool same = pressed && pressed == target.get();
  // Cleared before any listener runs, so a press that one of them starts is not wiped.
  pressTarget_ = {};
  dispatchPointer(ev::PointerUp, target.get(), x, y);
  // Touch end, tap and click go to the release target only while it still lives.
  {
    PointerEvent te(ev::TouchEnd, x, y, true);
    if (DisplayObject* t = target.get())
      t->dispatch(te);
    else if (!target.get() && !hadTarget)
      stage_->dispatch(te);
  }
  if (same && target.get()) {
    PointerEvent tap(ev::Tap, x, y, true);
    target->dispatch(tap);
    // Asked again because a tap listener may have destroyed the element.
    if (target.get()) {
      PointerEvent click(ev::Click, x, y, true);
      target->dispatch(click);
    }
  }
}

// ---- keys ----

void Runtime::addKeyListener(const Lifetime& owner, const std::string& key, Handler fn) {
  keyListeners_.add(owner, key, std::move(fn));
}

void Runtime::focus(TextField* t) {
  // Focusing the same field again changes nothing, so no redraw is asked for. Null takes the focus
  // away.
  if (focus_.get() != t) {
    // The caret leaves one field and shows in the other.
    if (TextField* was = focus_.get()) noteChange(*was);
    focus_ = Ref<TextField>(t);
    if (t) noteChange(*t);
  }
}

void Runtime::keyDown(Key key, char32_t ch) {
  // A dialog on show takes every key; the screen under it hears none.
  if (dialogs_->key(key)) return;
  // Enter and Backspace carry fixed codes whatever `ch` was passed.
  char32_t code = key == Key::Enter ? 13 : key == Key::Backspace ? 8 : ch;
  KeyEvent e(key, code);
  for (auto& entry : keyListeners_.snapshot()) {
    if (entry.first.expired()) continue;
    Handler& fn = entry.second;
    invoke([&] { fn(e); });
    if (e.propagationStopped()) break;
  }
  if (!e.propagationStopped())
    if (TextField* t = focus_.get(); t && t->onStage()) t->dispatch(e);
  // Stopping propagation only silences the remaining listeners; the default action needs its own
  // veto. A listener that stops Back but does not prevent it still lets the application exit.
  if (e.defaultPrevented()) return;
  switch (key) {
    case Key::Back:
      exit();  // the platform's own action for Back leaves the application
      break;
    case Key::Character:
      // The focus is read again here because a listener may have moved it, and a field off the
      // stage takes no typing.
      if (TextField* t = focus_.get(); t && t->onStage()) t->typeCharacter(ch);
      break;
    case Key::Backspace:
      if (TextField* t = focus_.get(); t && t->onStage()) t->backspace();
      break;
    default:
      break;
  }
}

// ---- what changed on the stage ----

void Runtime::markChanged() {
  ++version_;
  damageAll();
}

void Runtime::damageAll() {
  // The marks go together with the list: an object left marked would be taken for listed, and its
  // later changes would be dropped.
  for (const Ref<DisplayObject>& r : damage_.changed)
    if (DisplayObject* o = r.get()) o->inDamage_ = false;
  damage_.changed.clear();
  damage_.old.clear();
  damage_.full = true;
}

void Runtime::noteChange(DisplayObject& o) {
  // The version moves even when nothing is recorded, so whoever compares it still sees a change.
  ++version_;
  if (damage_.full || o.inDamage_ || !o.onStage()) return;
  if (damage_.changed.size() >= kDamageLimit) return damageAll();
  o.inDamage_ = true;
  // The place it was last drawn at has to be repainted too; empty bounds leave nothing to clear.
  if (!o.drawnBounds().empty()) damage_.old.push_back(o.drawnBounds());
  damage_.changed.emplace_back(&o);
}

// Must be called while the object is still on the stage, or its old place goes unrecorded. It is
// not listed as changed, having no new place to draw.
void Runtime::noteRemoved(const DisplayObject& o) {
  ++version_;
  if (damage_.full || !o.onStage() || o.drawnBounds().empty()) return;
  if (damage_.old.size() >= kDamageLimit) return damageAll();
  damage_.old.push_back(o.drawnBounds());
}

Damage Runtime::takeDamage() {
  for (const Ref<DisplayObject>& r : damage_.changed)
    if (DisplayObject* o = r.get()) o->inDamage_ = false;
  Damage out = std::move(damage_);
  // A moved-from value has no promised contents, so collecting starts again from a fresh one,
  // explicitly not full.
  damage_ = Damage{};
  damage_.full = false;
  return out;
}

// ---- between frames ----

void Runtime::post(const Lifetime& owner, std::function<void()> fn) {
  posted_.push_back({owner.watch(), std::move(fn)});
}

void Runtime::runPosted() {
  while (!posted_.empty()) {
    std::vector<Posted> batch;
    // Swapped out first because a callback may post more while the batch is walked. The outer loop
    // then takes that as the next batch, so the queue is empty on return.
    batch.swap(posted_);
    for (Posted& p : batch)
      if (!p.owner.expired()) invoke(p.fn);
  }
}

// The file is read here and now; only the answer waits for runPosted. `done` gets false and an
// empty text on failure, and a missing file is passed on without a warning.
void Runtime::loadText(const std::string& path, const Lifetime& owner,
                       std::function<void(bool, const std::string&)> done) {
  bool ok = false;
  std::string text;
  if (bundleFile(services_.installDir, path)) {
    FolderRead file = readFolderFile(services_.installDir, path, kMaxTextBytes);
    if (file.bytes) {
      text = std::move(*file.bytes);
      ok = true;
    } else if (!file.missing) {
      warn("refused " + file.path + ": it " + file.problem);
    }
  } else {
    log("refused " + path + ": not a file inside the install directory");
  }
  post(owner, [done = std::move(done), ok, text = std::move(text)] { done(ok, text); });
}

void Runtime::loadXml(const std::string& path, const Lifetime& owner,
                      std::function<void(bool, const pugi::xml_document&)> done) {
  loadText(path, owner, [this, path, done = std::move(done)](bool ok, const std::string& text) {
    // Lives only for this callback, so `done` must copy whatever it wants to keep.
    pugi::xml_document xml;
    if (ok) {
      pugi::xml_parse_result r = xml.load_buffer(text.data(), text.size());
      if (!r) {
        log("cannot read " + path + " as XML: " + r.description());
        // pugixml can leave a partly built tree after an error; the reset makes a failure arrive
        // as an empty document.
        xml.reset();
        ok = false;
      }
    }
    done(ok, xml);
  });
}

void Runtime::loadImage(const std::string& path, const Lifetime& owner,
                        std::function<void(bool, const Image&)> done) {
  std::optional<Image> image;
  if (bundleFile(services_.installDir, path))
    image = readPng(services_.installDir, path);
  else
    log("refused " + path + ": not a file inside the install directory");
  if (!image) log("cannot load the picture " + path);
  // The picture travels inside the closure, so the reference `done` gets holds only during the
  // call. On failure it is an empty Image.
  post(owner, [done = std::move(done), image = std::move(image)] {
    done(image.has_value(), image ? *image : Image{});
  });
}

// ---- services ----

void Runtime::log(const std::string& line) {
  if (services_.log) services_.log->line(line);
}

bool Runtime::openUrl(const std::string& url) {
  // A refused address is only logged; the open-failed handler is not told.
  if (!isAllowedUrl(url)) {
    log("refused to open an address that is not http, https or mailto");
    return false;
  }
  bool opened = false;
  // A throwing service, or none at all, ends up as an ordinary failure and goes through
  // openFailed.
  try {
    opened = services_.url && services_.url->open(url);
  } catch (const std::exception& e) {
    log(std::string("opening an address failed: ") + e.what());
  }
  if (!opened) openFailed(url);
  return opened;
}

void Runtime::openFailed(const std::string& url) {
  log("could not open " + url);
  if (openFailed_) invoke([&] { openFailed_(url); });
}

void Runtime::exit() {
  // Set even without a system service, so exited() still reports the request.
  exited_ = true;
  if (services_.system) services_.system->exit();
}

void Runtime::failed(const std::exception& e) { log(std::string("an action failed: ") + e.what()); }

// Returns false so that enterNesting can pass it straight on. The count was not raised, so a
// refused entry must not call leaveNesting.
bool Runtime::nestedTooDeep() {
  log("frame entries nest too deep; cut off");
  return false;
}

}  // namespace zl
