/*
 * Keeps the tree that elements live in: who owns whom, what has changed, who hears an event, and
 * where things are. Ownership runs down through children_ while parent_ points back, and
 * attachChild and removeChild keep both in step with the depth and stage flag. Setters store a
 * value and report it to the runtime through markChanged. An event passes from dispatch to
 * dispatchHere on each element of its path, held as handles because handlers may destroy elements.
 * Bounds grow upward from contentBounds, and the two point conversions walk the parents in
 * opposite orders.
 */
#include "runtime/display/display_object.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "runtime/display/clip.h"
#include "runtime/display/elements.h"
#include "runtime/runtime.h"

namespace zl {

const char* kindName(DisplayKind k) {
  switch (k) {
    case DisplayKind::Clip:
      return "clip";
    case DisplayKind::Button:
      return "button";
    case DisplayKind::Text:
      return "text";
    case DisplayKind::Bitmap:
      return "bitmap";
    case DisplayKind::Shape:
      return "shape";
    case DisplayKind::Container:
      return "container";
  }
  return "clip";
}

Rect Rect::united(const Rect& o) const {
  // An empty rectangle has no position worth keeping: {0,0,0,0} united with {10,10,5,5} stays
  // {10,10,5,5} instead of stretching to the origin.
  if (empty()) return o;
  if (o.empty()) return *this;
  double l = std::min(x, o.x), t = std::min(y, o.y);
  double r = std::max(x + width, o.x + o.width), b = std::max(y + height, o.y + o.height);
  return {l, t, r - l, b - t};
}

DisplayObject::DisplayObject(Runtime& rt, DisplayKind kind, std::string className)
    : rt_(rt), kind_(kind), className_(std::move(className)) {}

DisplayObject::~DisplayObject() {
  // Children go first, deepest first, so none outlives the parent it points to.
  while (!children_.empty()) children_.pop_back();
}

void DisplayObject::markChanged() { rt_.noteChange(*this); }

void DisplayObject::setVisible(bool v) {
  if (v != visible_) {
    visible_ = v;
    markChanged();
  }
}
void DisplayObject::setPressed(bool p) {
  if (p != pressed_) {
    pressed_ = p;
    markChanged();
  }
}
void DisplayObject::setAlpha(double a) {
  // Clamped before the comparison, so setting 1.5 on an opaque element counts as no change.
  a = std::clamp(a, 0.0, 1.0);
  if (a != alpha_) {
    alpha_ = a;
    markChanged();
  }
}
void DisplayObject::setX(double v) {
  if (v != tf_.x) {
    tf_.x = v;
    markChanged();
  }
}
void DisplayObject::setY(double v) {
  if (v != tf_.y) {
    tf_.y = v;
    markChanged();
  }
}
void DisplayObject::setTransform(const Transform& t) {
  tf_ = t;
  markChanged();
}

Clip* DisplayObject::parentClip() const { return dynamic_cast<Clip*>(parent_); }

DisplayObject* DisplayObject::attachChild(std::unique_ptr<DisplayObject> child, size_t index) {
  // An element that still has a parent is refused; take it off with removeChild first.
  if (!child || child->parent_) return nullptr;
  child->parent_ = this;
  child->placeUnder(this);
  // An index past the end means on top.
  index = std::min(index, children_.size());
  DisplayObject* raw = child.get();
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
  rt_.noteChange(*raw);  // the newcomer's bounds, not the whole parent's
  return raw;
}

DisplayObject* DisplayObject::addChild(std::unique_ptr<DisplayObject> child) {
  DisplayObject* c = attachChild(std::move(child), children_.size());
  // An element added by code starts its timeline at once, as a placed one would on entry.
  if (c && c->pendingFirst_ && onStage()) {
    // The handle is tested inside the call, so a child that is gone by then is not entered.
    Ref<DisplayObject> ref(c);
    rt_.invoke([&] {
      if (ref) ref->enterFirstFrame();
    });
  }
  return c;
}

// Hands ownership to the caller: dropping the result destroys the child, keeping it allows a later
// addChild elsewhere. Gives null when the element is not a direct child.
std::unique_ptr<DisplayObject> DisplayObject::removeChild(DisplayObject* child) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [&](const auto& c) { return c.get() == child; });
  if (it == children_.end()) return nullptr;
  std::unique_ptr<DisplayObject> out = std::move(*it);
  children_.erase(it);
  rt_.noteRemoved(*out);  // where it was drawn, while it still counts as on the stage
  // Without this the parent clip's reconcile would still take the departed child for a live one
  // and use a stale pointer.
  if (out->placedSlot_ >= 0 && kind_ == DisplayKind::Clip)
    static_cast<Clip*>(this)->placed_[static_cast<size_t>(out->placedSlot_)] = nullptr;
  out->placedSlot_ = -1;
  out->parent_ = nullptr;
  // Resets the depth to 0 and clears the stage flag through the whole detached subtree.
  out->placeUnder(nullptr);
  return out;
}

DisplayObject* DisplayObject::child(std::string_view name) const {
  for (const auto& c : children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

// Walks one level per part: "a.b" looks for "a" among the children, then "b" among the children of
// that one. The first match at a level is final, with no return to a later sibling of the same
// name. An empty path gives this element.
DisplayObject* DisplayObject::find(std::string_view path) const {
  const DisplayObject* cur = this;
  while (!path.empty() && cur) {
    size_t dot = path.find('.');
    std::string_view part = path.substr(0, dot);
    const DisplayObject* next = nullptr;
    for (const auto& c : cur->children_)
      if (c->pathName() == part) {
        next = c.get();
        break;
      }
    cur = next;
    path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
  }
  return const_cast<DisplayObject*>(cur);
}

void DisplayObject::placeUnder(const DisplayObject* parent) {
  const int depth = parent ? parent->depth_ + 1 : 0;
  const bool onStage = parent && parent->onStage_;
  if (depth == depth_ && onStage == onStage_) return;  // its subtree agrees already
  depth_ = depth;
  onStage_ = onStage;
  if (kind_ == DisplayKind::Clip) rt_.playingMoved(static_cast<Clip*>(this));
  // Children come last because they read the depth and flag just stored here.
  for (const auto& c : children_) c->placeUnder(this);
}

bool DisplayObject::visibleOnStage() const {
  for (const DisplayObject* o = this; o; o = o->parent_)
    if (!o->visible_) return false;
  return onStage();
}

void DisplayObject::addListener(const std::string& type, const Lifetime& owner,
                                const std::string& key, Handler fn) {
  listeners_.add(type, owner, key, std::move(fn));
}

void DisplayObject::removeListener(const std::string& type, const Lifetime& owner,
                                   const std::string& key) {
  listeners_.remove(type, owner, key);
}

void DisplayObject::dispatchHere(Event& e) {
  e.current_ = Ref<DisplayObject>(this);
  // A handler may destroy this element, so its life is watched from a local; once it has expired
  // no member may be touched.
  auto self = watch();
  // Walks a snapshot, so handlers can add or remove listeners without disturbing the loop.
  for (auto& entry : listeners_.snapshot(e.type())) {
    if (self.expired()) return;  // the target died in an earlier handler
    if (entry.first.expired()) continue;
    Handler& fn = entry.second;
    rt_.invoke([&] { fn(e); });
  }
}

void DisplayObject::dispatch(Event& e) {
  e.target_ = Ref<DisplayObject>(this);
  // The path is fixed when the event starts, as handles: an element removed on the way is skipped.
  std::vector<Ref<DisplayObject>> path;
  path.emplace_back(this);
  if (e.bubbles())
    for (DisplayObject* p = parent_; p; p = p->parent_) path.emplace_back(p);
  for (auto& ref : path) {
    DisplayObject* o = ref.get();
    if (!o) continue;
    o->dispatchHere(e);
    // Only the event is read here, since o may have died in its own handlers. Stopping takes
    // effect between elements: the remaining listeners of the same element still run.
    if (e.propagationStopped()) break;
  }
}

namespace {
// Two opposite corners are enough because transforms only scale and move. The minimum and absolute
// value handle mirroring: x from 0 to 10 at scale -1 becomes x -10, width 10.
Rect corners(const Rect& r, const std::function<Point(Point)>& f) {
  Point a = f({r.x, r.y});
  Point b = f({r.x + r.width, r.y + r.height});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}
}  // namespace

// Skips hidden children but does not test this element's own visibility. Content 10 wide at x 0,
// with scaleX 2 and x 5, gives x 5 and width 20.
Rect DisplayObject::subtreeBounds() const {
  Rect out = contentBounds();
  for (const auto& c : children_)
    if (c->visible_) out = out.united(c->subtreeBounds());
  if (out.empty()) return {};
  return corners(out, [this](Point p) {
    return Point{p.x * tf_.scaleX + tf_.x, p.y * tf_.scaleY + tf_.y};
  });
}

Rect DisplayObject::boundsIn(const DisplayObject* space) const {
  Rect out = subtreeBounds();
  if (out.empty()) return {};
  // The bounds are already in the parent's units, so conversion starts at the parent; starting
  // here would apply this element's transform twice.
  if (parent_) out = corners(out, [this](Point p) { return parent_->localToGlobal(p); });
  if (space) out = corners(out, [space](Point p) { return space->globalToLocal(p); });
  return out;
}

// Applies the nearest transform first: x 3 under scale 2 and offset 10 is 16, and a parent at
// offset 100 makes it 116.
Point DisplayObject::localToGlobal(Point p) const {
  for (const DisplayObject* o = this; o; o = o->parent_) {
    p.x = p.x * o->tf_.scaleX + o->tf_.x;
    p.y = p.y * o->tf_.scaleY + o->tf_.y;
  }
  return p;
}

// Undoes localToGlobal from the root down: 116 less 100 is 16, then (16 - 10) / 2 is 3.
Point DisplayObject::globalToLocal(Point p) const {
  std::vector<const DisplayObject*> chain;
  for (const DisplayObject* o = this; o; o = o->parent_) chain.push_back(o);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const Transform& t = (*it)->tf_;
    // A zero scale cannot be undone, so that coordinate becomes 0 rather than a division by zero.
    p.x = t.scaleX != 0 ? (p.x - t.x) / t.scaleX : 0;
    p.y = t.scaleY != 0 ? (p.y - t.y) / t.scaleY : 0;
  }
  return p;
}

void DisplayObject::enterFirstFrame() {
  pendingFirst_ = false;
  enterPendingChildren();
}

void DisplayObject::enterPendingChildren() {
  // Collected as handles first, because a child's first frame may add, remove or destroy its
  // siblings; each is checked again before its turn.
  std::vector<Ref<DisplayObject>> pending;
  for (const auto& c : children_)
    if (c->pendingFirst_) pending.emplace_back(c.get());
  for (auto& ref : pending)
    if (DisplayObject* c = ref.get(); c && c->pendingFirst_ && c->parent_ == this)
      c->enterFirstFrame();
}

}  // namespace zl
