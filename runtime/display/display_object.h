#pragma once
// The display tree: every element is a DisplayObject that owns its children.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/lifetime.h"
#include "runtime/document/document.h"
#include "runtime/events/event.h"

namespace zl {

class Runtime;
class Clip;

enum class DisplayKind { Clip, Button, Text, Bitmap, Shape, Container };
const char* kindName(DisplayKind k);

struct Point {
  double x = 0, y = 0;
};
struct Rect {
  double x = 0, y = 0, width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  bool contains(Point p) const {
    return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
  }
  Rect united(const Rect& o) const;
};

class DisplayObject : public Lifetime {
 public:
  DisplayObject(Runtime& rt, DisplayKind kind, std::string className);
  ~DisplayObject() override;

  Runtime& runtime() const { return rt_; }
  DisplayKind kind() const { return kind_; }
  const std::string& className() const { return className_; }
  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  // The instance name, or the class name for an element placed without one.
  const std::string& pathName() const { return name_.empty() ? className_ : name_; }

  bool visible() const { return visible_; }
  void setVisible(bool v);
  double alpha() const { return alpha_; }
  void setAlpha(double a);
  double x() const { return tf_.x; }
  double y() const { return tf_.y; }
  void setX(double v);
  void setY(double v);
  const Transform& transform() const { return tf_; }
  void setTransform(const Transform& t);

  DisplayObject* parent() const { return parent_; }
  Clip* parentClip() const;
  const std::vector<std::unique_ptr<DisplayObject>>& children() const { return children_; }
  DisplayObject* addChild(std::unique_ptr<DisplayObject> child);  // on top
  std::unique_ptr<DisplayObject> removeChild(DisplayObject* child);
  DisplayObject* child(std::string_view name) const;  // first child with this instance name
  template <class T>
  T* childAs(std::string_view name) const {
    return dynamic_cast<T*>(child(name));
  }
  DisplayObject* find(std::string_view dottedPath) const;  // names (or class names) by dots
  // Kept up to date on every attach and removal, so a tick over thousands of clips asks in O(1).
  bool onStage() const { return onStage_; }
  int depth() const { return depth_; }  // ancestors above it; the stage is 0
  bool visibleOnStage() const;          // it and every ancestor visible
  // Held down by the pointer: a button, or a clip that answers taps or clicks itself, is drawn
  // pressed meanwhile.
  bool pressed() const { return pressed_; }
  void setPressed(bool p);

  // Events. The owner keys the listener together with the type and handler key.
  void addListener(const std::string& type, const Lifetime& owner, const std::string& key,
                   Handler fn);
  void removeListener(const std::string& type, const Lifetime& owner, const std::string& key);
  bool hasListener(const std::string& type) const { return listeners_.has(type); }
  // Dispatches here and, if the event bubbles, up to the stage. Listeners of a target that dies
  // on the way are not called.
  void dispatch(Event& e);

  // Geometry: own content in local units, and bounds of the subtree in a given space.
  virtual Rect contentBounds() const { return {}; }
  Rect boundsIn(const DisplayObject* space) const;  // nullptr: stage
  Rect subtreeBounds() const;                       // visible subtree in the parent's units
  Point localToGlobal(Point p) const;
  Point globalToLocal(Point p) const;

  // Where the window's compositor last drew this subtree, in stage units: the old bounds of a
  // change. Written only by that compositor.
  const Rect& drawnBounds() const { return drawn_; }
  void setDrawnBounds(const Rect& r) const { drawn_ = r; }

  // Frame-entry bookkeeping: an object built on a timeline runs its first-frame actions once.
  bool pendingFirstEntry() const { return pendingFirst_; }
  virtual void enterFirstFrame();

 protected:
  void markChanged();
  void enterPendingChildren();

 private:
  friend class Clip;
  friend class Button;
  friend class Runtime;
  DisplayObject* attachChild(std::unique_ptr<DisplayObject> child, size_t index);
  void placeUnder(const DisplayObject* parent);  // depth and stage flag of the whole subtree
  void dispatchHere(Event& e);
  Runtime& rt_;
  DisplayKind kind_;
  std::string className_, name_;
  bool visible_ = true;
  bool pressed_ = false;
  double alpha_ = 1;
  Transform tf_;
  DisplayObject* parent_ = nullptr;
  std::vector<std::unique_ptr<DisplayObject>> children_;
  ListenerList listeners_;
  bool pendingFirst_ = true;
  bool onStage_ = false;
  int depth_ = 0;
  int placedSlot_ = -1;    // its placement in the parent clip's timeline, -1 if added by code
  bool inDamage_ = false;  // listed among the changes since the last compose
  mutable Rect drawn_;
};

// A display container without frames.
class Container : public DisplayObject {
 public:
  Container(Runtime& rt, std::string className)
      : DisplayObject(rt, DisplayKind::Container, std::move(className)) {}
};

}  // namespace zl
