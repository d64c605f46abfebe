#pragma once
// Callbacks keyed by owner and key, the one rule for every listener the runtime keeps (event
// listeners, enter-frame beats, animators, key listeners): adding the same one twice changes
// nothing, and an entry dies with its owner.

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/core/lifetime.h"

namespace zl {

template <class Fn>
class OwnerKeyedList {
 public:
  using Call = std::pair<std::weak_ptr<const void>, Fn>;

  // False when the owner already has an entry under key.
  bool add(const Lifetime& owner, const std::string& key, Fn fn) {
    // An entry of a dead owner at the same address must not block a new one.
    std::erase_if(entries_, [](const Entry& e) { return e.life.expired(); });
    for (const Entry& e : entries_)
      if (e.owner == &owner && e.key == key) return false;
    entries_.push_back({&owner, owner.watch(), key, std::move(fn)});
    return true;
  }
  void remove(const Lifetime& owner, const std::string& key) {
    std::erase_if(entries_, [&](const Entry& e) { return e.owner == &owner && e.key == key; });
  }
  bool any() const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [](const Entry& e) { return !e.life.expired(); });
  }
  // A live entry whose value satisfies `pred`.
  template <class Pred>
  bool any(Pred pred) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return !e.life.expired() && pred(e.fn); });
  }
  // The live entries, copied: a callback may add or remove others, or end its own owner, so
  // each call is checked against its owner's handle before it runs.
  std::vector<Call> snapshot() const {
    std::vector<Call> out;
    for (const Entry& e : entries_)
      if (!e.life.expired()) out.emplace_back(e.life, e.fn);
    return out;
  }

 private:
  struct Entry {
    const void* owner;
    std::weak_ptr<const void> life;
    std::string key;
    Fn fn;
  };
  std::vector<Entry> entries_;
};

}  // namespace zl
