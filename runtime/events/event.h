#pragma once
// Events that travel the display tree, and the keyed listener lists that carry them.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/lifetime.h"
#include "runtime/events/owner_keyed_list.h"

namespace zl {

class DisplayObject;

namespace ev {
inline constexpr const char* PointerDown = "pointerDown";
inline constexpr const char* PointerMove = "pointerMove";
inline constexpr const char* PointerUp = "pointerUp";
inline constexpr const char* TouchEnd = "touchEnd";
inline constexpr const char* Tap = "tap";
inline constexpr const char* Click = "click";
inline constexpr const char* KeyDown = "keyDown";
inline constexpr const char* Wheel = "wheel";
}  // namespace ev

class Event {
 public:
  explicit Event(std::string type, bool bubbles = false, bool cancelable = false)
      : type_(std::move(type)), bubbles_(bubbles), cancelable_(cancelable) {}
  virtual ~Event() = default;

  const std::string& type() const { return type_; }
  bool bubbles() const { return bubbles_; }
  bool cancelable() const { return cancelable_; }
  DisplayObject* target() const { return target_.get(); }
  DisplayObject* currentTarget() const { return current_.get(); }

  void stopPropagation() { stopped_ = true; }
  void preventDefault() {
    if (cancelable_) prevented_ = true;
  }
  bool propagationStopped() const { return stopped_; }
  bool defaultPrevented() const { return prevented_; }

  virtual std::unique_ptr<Event> clone() const { return std::make_unique<Event>(*this); }
  virtual std::string toString() const;

 protected:
  std::string formatToString(const std::string& className,
                             const std::vector<std::string>& fields) const;
  virtual std::string fieldText(const std::string& field) const;

 private:
  friend class DisplayObject;
  friend class Runtime;
  std::string type_;
  bool bubbles_, cancelable_;
  bool stopped_ = false, prevented_ = false;
  Ref<DisplayObject> target_, current_;
};

struct PointerEvent : Event {
  PointerEvent(std::string type, double x, double y, bool bubbles = true)
      : Event(std::move(type), bubbles), stageX(x), stageY(y) {}
  std::unique_ptr<Event> clone() const override { return std::make_unique<PointerEvent>(*this); }
  double stageX, stageY;
};

// A turn of the mouse wheel over a point: `notches` > 0 towards the reader (the page moves on,
// as a browser's deltaY), < 0 away.
struct WheelEvent : PointerEvent {
  WheelEvent(double x, double y, double n) : PointerEvent(ev::Wheel, x, y, true), notches(n) {}
  std::unique_ptr<Event> clone() const override { return std::make_unique<WheelEvent>(*this); }
  double notches;
};

enum class Key {
  Back,
  Menu,
  Search,
  Enter,
  Backspace,
  Character,
  // A desktop's reading keys: the default action of each is nothing.
  Up,
  Down,
  Left,
  Right,
  PageUp,
  PageDown,
  Other
};

struct KeyEvent : Event {
  KeyEvent(Key k, char32_t ch) : Event(ev::KeyDown, true, true), key(k), charCode(ch) {}
  std::unique_ptr<Event> clone() const override { return std::make_unique<KeyEvent>(*this); }
  Key key;
  char32_t charCode;  // 13 for Enter, 8 for Backspace, the character otherwise
};

using Handler = std::function<void(Event&)>;

// A listener is keyed by event kind, owner and handler key: adding the same one twice changes
// nothing. It dies with its owner (and, since the list lives in the target, with its target).
class ListenerList {
 public:
  bool add(const std::string& type, const Lifetime& owner, const std::string& key, Handler fn);
  void remove(const std::string& type, const Lifetime& owner, const std::string& key);
  bool has(const std::string& type) const;
  // Live handlers for a type, copied so handlers may add and remove listeners while running.
  std::vector<std::pair<std::weak_ptr<const void>, Handler>> snapshot(const std::string& type);

 private:
  std::map<std::string, OwnerKeyedList<Handler>, std::less<>> byType_;
};

}  // namespace zl
