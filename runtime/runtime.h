#pragma once
// The timeline runtime: owns the document, the stage and the root, and runs ticks, timers,
// input, keys, loads and service answers one at a time on one thread.

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "runtime/display/clip.h"
#include "runtime/display/elements.h"
#include "runtime/events/owner_keyed_list.h"
#include "runtime/render/damage.h"
#include "runtime/render/frame_preparation.h"
#include "runtime/services/services.h"
#include "runtime/sound/sound_model.h"

namespace zl {

class TextEngine;
class Compositor;
class DrawnDialog;

using ClassFactory = std::function<std::unique_ptr<DisplayObject>(Runtime&, const SymbolDef&)>;

// Behaviour classes by symbol class name.
class ClassRegistry {
 public:
  void add(const std::string& className, ClassFactory factory);
  template <class T>
  void add(const std::string& className) {
    add(className, [](Runtime& rt, const SymbolDef& s) { return std::make_unique<T>(rt, s); });
  }
  const ClassFactory* find(const std::string& className) const;

 private:
  std::map<std::string, ClassFactory, std::less<>> factories_;
};

enum class InputMode { Gesture, TouchPoint };

class Runtime : public Lifetime {
 public:
  static constexpr int kNestingLimit = 64;

  Runtime(Document doc, ClassRegistry classes, Services services);
  ~Runtime() override;

  // Builds the root from the document, adds it to the stage and enters its frame 1.
  void start();

  const Document& document() const { return doc_; }
  const Services& services() const { return services_; }
  Container& stage() { return *stage_; }
  Clip* root() const { return root_.get(); }
  SoundModel& sound() { return sound_; }
  TextEngine* text() const { return text_; }
  void setTextEngine(TextEngine* t);
  // Draws `top` (default: the whole stage) into a stage-sized image with the same code as the
  // window: the capture that sharing sends and the driver's shot.
  Image capture(const DisplayObject* top = nullptr);

  // Builds an instance of a symbol as its registered class, or as a plain element: by name, or
  // (as timelines do, with nothing looked up by name) by its definition.
  std::unique_ptr<DisplayObject> create(const std::string& className);
  std::unique_ptr<DisplayObject> create(const SymbolDef& symbol);

  // Clock and stepping. Ticks fall at multiples of 1000/rate ms, timers at their due time.
  double now() const { return now_; }
  long tickCount() const { return ticks_; }
  void advanceTo(double ms);  // runs every tick and timer due up to ms, in due order
  void advanceFrames(int n);  // exactly n ticks, the clock moving to each
  // The earliest tick or timer that can change anything, so a platform may sleep until then:
  // the next tick while an enter-frame listener has work; else the tick on which a clip playing
  // on the stage enters a frame that does more than count (an action, a stop, a label, a child
  // placed or taken off, the wrap to frame 1), or the first tick after a library sound ends;
  // with none of these and no timer, infinity. The quiet ticks between (a narration's frames)
  // are still run by advanceTo when it passes them, frame for frame, and ticks skipped while
  // nothing plays are still counted.
  double nextDue() const;
  bool ticksWanted() const;

  // One-shot timers that die with their owner.
  int setTimeout(const Lifetime& owner, double ms, std::function<void()> fn);
  void clearTimeout(int id);
  // Per-tick listeners keyed like event listeners; they run whether or not their clip plays.
  // With `wanted`, a listener keeps ticks due only while it says it has work: it must answer
  // false only when a run would change nothing. It still runs on every tick that happens, and a
  // tick skipped while it says no is one where it would have done nothing, so a still page can
  // sleep with the result unchanged, frame for frame.
  void addEnterFrame(const Lifetime& owner, const std::string& key, std::function<void()> fn,
                     std::function<bool()> wanted = {});
  void removeEnterFrame(const Lifetime& owner, const std::string& key);
  // Animations (glides, fades) that follow time, not frames: they run once at the end of every
  // advanceTo, so in a window at the display's refresh rate. A platform may sleep when none runs.
  void addAnimator(const Lifetime& owner, const std::string& key, std::function<void()> fn);
  void removeAnimator(const Lifetime& owner, const std::string& key);
  bool animating() const;

  // Input from the platform, stage units.
  void pointerDown(double x, double y);
  void pointerMove(double x, double y);
  void pointerUp(double x, double y);
  // The mouse wheel over a stage point: a bubbling WheelEvent from the element there.
  void wheel(double x, double y, double notches);
  DisplayObject* hitTest(double x, double y);  // topmost target, nullptr for the stage itself
  void setInputMode(InputMode m) { inputMode_ = m; }
  InputMode inputMode() const { return inputMode_; }
  void setFocusRect(bool on) { focusRect_ = on; }
  bool focusRect() const { return focusRect_; }

  // Keys: application listeners first, then the focused text, then the default action.
  void keyDown(Key key, char32_t ch = 0);
  void addKeyListener(const Lifetime& owner, const std::string& key, Handler fn);
  void focus(TextField* t);
  TextField* focused() const { return focus_.get(); }

  // Work that must happen between frames (load completions, service answers).
  void post(const Lifetime& owner, std::function<void()> fn);
  void runPosted();

  // Loading from the install directory; the completion arrives between frames.
  void loadText(const std::string& path, const Lifetime& owner,
                std::function<void(bool ok, const std::string& text)> done);
  // An XML reader over loadText: a file that does not parse arrives as a failure (logged).
  void loadXml(const std::string& path, const Lifetime& owner,
               std::function<void(bool ok, const pugi::xml_document& xml)> done);
  // A PNG picture from the install directory.
  void loadImage(const std::string& path, const Lifetime& owner,
                 std::function<void(bool ok, const Image& image)> done);

  // Services with the runtime's own rules on top.
  void log(const std::string& line);
  bool openUrl(const std::string& url);
  // An address the platform could not open, at once or later (its opener failed): told to the
  // application's handler, which tells the user. openUrl reports its own failures here.
  void openFailed(const std::string& url);
  void setOpenFailedHandler(std::function<void(const std::string& url)> handler) {
    openFailed_ = std::move(handler);
  }
  // The application's own dialogs and notices, drawn on the stage; services().dialog is this
  // too, and the platform's own dialog serves only where it cannot draw.
  DrawnDialog& dialogs() { return *dialogs_; }
  void exit();
  bool exited() const { return exited_; }

  // Runs an action, listener or timer body: the outermost one catches a missing label and any
  // other failure of bad content, so it ends silently and everything else goes on.
  template <class F>
  void invoke(F&& fn) {
    if (invokeDepth_ > 0) {
      fn();
      return;
    }
    struct Depth {
      int& d;
      explicit Depth(int& x) : d(x) { ++d; }
      ~Depth() { --d; }
    } depth(invokeDepth_);
    try {
      fn();
    } catch (const MissingLabel&) {
      // A go-to a missing label ends the outermost action without a report.
    } catch (const std::exception& e) {
      failed(e);
    }
  }

  // Frame-entry nesting guard (enterNesting above).
  void leaveNesting() { --nesting_; }

  // Drawing: a counter that moves whenever something visible changes, and where it changed.
  void markChanged();                         // anywhere: the next compose is a full one
  void noteChange(DisplayObject& o);          // o's old and new bounds
  void noteRemoved(const DisplayObject& o);   // where o was drawn
  Damage takeDamage();                        // since the last take; for the window's compose
  static constexpr size_t kDamageLimit = 48;  // more changes than this: the whole stage
  unsigned long version() const { return version_; }

  // Frames of `clip` likely to be shown next, made ready while the platform idles (it steps
  // the preparation); replaces the last request.
  void prepareFrames(const Clip& clip, std::vector<int> frames) {
    preparation_.request(clip, std::move(frames));
  }
  // Texts code will write into `field` where it stands, made ready likewise; replaces the last
  // such request.
  void prepareTexts(const TextField& field, std::vector<std::string> texts) {
    preparation_.requestTexts(field, std::move(texts));
  }
  FramePreparation& preparation() { return preparation_; }

  // The application's shared state for the dump.
  void setStatics(std::function<nlohmann::json()> f) { statics_ = std::move(f); }
  nlohmann::json statics() const { return statics_ ? statics_() : nlohmann::json::object(); }

  // Playing clips of more than one frame, kept so a tick touches only them.
  void notePlaying(Clip* c, bool playing);
  void forgetPlaying(Clip* c);  // a clip being destroyed
  void playingMoved(Clip* c);   // its depth or stage changed

  bool enterNesting() {
    if (nesting_ >= kNestingLimit) return nestedTooDeep();
    ++nesting_;
    return true;
  }

 private:
  void tick();
  void sortPlaying();
  void refreshPlaying(size_t slot);
  bool nestedTooDeep();
  void failed(const std::exception& e);
  void fireTimer();
  double nextTickTime() const;
  double tickTime(long tick) const;
  long firstTickAtOrAfter(double ms) const;
  long quietTicks(const Clip& c) const;  // until the tick that enters a frame doing more
  int nextMarkedFrame(const SymbolDef& s, int frame) const;
  void dispatchPointer(const char* type, DisplayObject* target, double x, double y);
  void runKeyed(const OwnerKeyedList<std::function<void()>>& list);

  struct Timer {
    int id;
    double due;
    long seq;
    std::weak_ptr<const void> owner;
    std::function<void()> fn;
  };
  struct Posted {
    std::weak_ptr<const void> owner;
    std::function<void()> fn;
  };

  Document doc_;
  FramePreparation preparation_{doc_};
  ClassRegistry classes_;
  std::vector<const ClassFactory*> factoryOf_;  // by the document's symbol index
  // By the document's symbol index, made when first asked: the frames where entering does more
  // than count (a placement begins or ends, a label, a stop), sorted.
  mutable std::vector<std::unique_ptr<std::vector<int>>> marks_;
  Services services_;
  TextEngine* text_ = nullptr;
  std::unique_ptr<TextEngine> ownText_;  // only when no platform gave one
  std::unique_ptr<Compositor> compositor_;
  std::unique_ptr<Container> stage_;
  Ref<Clip> root_;
  SoundModel sound_;
  double now_ = 0;
  long ticks_ = 0;
  std::vector<Timer> timers_;
  int nextTimerId_ = 1;
  long timerSeq_ = 0;
  struct EnterFrame {
    std::function<void()> run;
    std::function<bool()> wanted;  // empty: every tick
  };
  OwnerKeyedList<EnterFrame> enterFrame_;
  OwnerKeyedList<std::function<void()>> animators_;
  OwnerKeyedList<Handler> keyListeners_;
  std::vector<Posted> posted_;
  // Ordered parents first, then by when each began to play: the order of frame entry. Entries
  // of stopped clips are dropped lazily at the next tick; a destroyed clip empties its own.
  // Depth and stage follow the clip as it moves, except that during a tick the entries that
  // tick walks keep what they were when it began (the moves are applied after it).
  struct PlayEntry {
    Clip* clip;
    int depth;
    long seq;
    bool onStage;
  };
  std::vector<PlayEntry> playing_;
  long playSeq_ = 0;
  bool playingSorted_ = true;
  bool playingStale_ = false;  // entries of stopped or destroyed clips to drop
  size_t tickFrozen_ = 0;      // entries the running tick walks
  std::vector<size_t> movedDuringTick_;
  Ref<DisplayObject> pressTarget_;
  Ref<TextField> focus_;
  InputMode inputMode_ = InputMode::Gesture;
  bool focusRect_ = true;
  bool exited_ = false;
  int invokeDepth_ = 0;
  int nesting_ = 0;
  unsigned long version_ = 0;
  Damage damage_;
  void damageAll();
  std::function<nlohmann::json()> statics_;
  std::function<void(const std::string&)> openFailed_;
  std::unique_ptr<DrawnDialog> dialogs_;
};

}  // namespace zl
