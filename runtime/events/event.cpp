/*
 * Formats events as text and keeps listeners grouped by event type. ListenerList passes each call
 * to the OwnerKeyedList of its type, where owner and key identify an entry. Only `add` creates a
 * type's list; the other methods look it up and treat an absent one as empty.
 */
#include "runtime/events/event.h"

namespace zl {

// Only "type" is quoted, and a field unknown here gives "undefined". An override can answer for
// further fields.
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

// A plain "tap" event gives [Event type="tap" bubbles=false cancelable=false].
std::string Event::toString() const {
  return formatToString("Event", {"type", "bubbles", "cancelable"});
}

bool ListenerList::add(const std::string& type, const Lifetime& owner, const std::string& key,
                       Handler fn) {
  return byType_[type].add(owner, key, std::move(fn));
}

void ListenerList::remove(const std::string& type, const Lifetime& owner, const std::string& key) {
  if (auto it = byType_.find(type); it != byType_.end()) it->second.remove(owner, key);
}

// A list whose owners have all died still exists, so its live entries are checked too.
bool ListenerList::has(const std::string& type) const {
  auto it = byType_.find(type);
  return it != byType_.end() && it->second.any();
}

std::vector<std::pair<std::weak_ptr<const void>, Handler>> ListenerList::snapshot(
    const std::string& type) {
  auto it = byType_.find(type);
  return it == byType_.end() ? std::vector<std::pair<std::weak_ptr<const void>, Handler>>{}
                             : it->second.snapshot();
}

}  // namespace zl
