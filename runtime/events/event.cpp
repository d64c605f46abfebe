#include "runtime/events/event.h"

#include <algorithm>

namespace zl {

std::string Event::fieldText(const std::string& field) const {
  if (field == "type") return "\"" + type_ + "\"";
  if (field == "bubbles") return bubbles_ ? "true" : "false";
  if (field == "cancelable") return cancelable_ ? "true" : "false";
  return "undefined";
}

std::string Event::formatToString(const std::string& className,
                                  const std::vector<std::string>& fields) const {
  std::string s = "[" + className;
  for (const auto& f : fields) s += " " + f + "=" + fieldText(f);
  return s + "]";
}

std::string Event::toString() const {
  return formatToString("Event", {"type", "bubbles", "cancelable"});
}

bool ListenerList::add(const std::string& type, const Lifetime& owner, const std::string& key,
                       Handler fn) {
  for (const auto& e : entries_)
    if (e.type == type && e.owner == &owner && e.key == key && !e.ownerLife.expired()) return false;
  // An entry of a dead owner at the same address must not block a new one.
  std::erase_if(entries_, [](const Entry& e) { return e.ownerLife.expired(); });
  entries_.push_back({type, &owner, owner.watch(), key, std::move(fn)});
  return true;
}

void ListenerList::remove(const std::string& type, const Lifetime& owner, const std::string& key) {
  std::erase_if(entries_, [&](const Entry& e) {
    return e.type == type && e.owner == &owner && e.key == key;
  });
}

bool ListenerList::has(const std::string& type) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return e.type == type && !e.ownerLife.expired(); });
}

std::vector<std::pair<std::weak_ptr<const void>, Handler>> ListenerList::snapshot(
    const std::string& type) {
  std::vector<std::pair<std::weak_ptr<const void>, Handler>> out;
  for (const auto& e : entries_)
    if (e.type == type && !e.ownerLife.expired()) out.emplace_back(e.ownerLife, e.fn);
  return out;
}

}  // namespace zl
