/*
 * Keeps a list of weak handles to buttons and derives the selection from their own flags, so no
 * separate selection can go stale. Buttons call in when they are selected, tapped or destroyed.
 */
#include "runtime/controls/radio_group.h"

#include <algorithm>

#include "runtime/controls/radio_button.h"

namespace zl {

RadioGroup::~RadioGroup() = default;

void RadioGroup::add(RadioButton& button) {
  if (button.group_.get() == this) return;
  // The old group lets go first, so the button is never listed in two groups.
  if (RadioGroup* old = button.group_.get()) old->remove(button);
  std::erase_if(members_, [](const Ref<RadioButton>& r) { return !r; });
  members_.emplace_back(&button);
  button.group_ = Ref<RadioGroup>(this);
  if (button.selected()) selected(button);
}

RadioButton* RadioGroup::selection() const {
  for (const auto& m : members_)
    if (RadioButton* b = m.get(); b && b->selected()) return b;
  return nullptr;
}

int RadioGroup::size() const {
  return static_cast<int>(std::count_if(members_.begin(), members_.end(),
                                        [](const Ref<RadioButton>& r) { return bool(r); }));
}

void RadioGroup::addListener(const std::string& type, const Lifetime& owner, const std::string& key,
                             Handler fn) {
  listeners_.add(type, owner, key, std::move(fn));
}

void RadioGroup::selected(RadioButton& button) {
  for (const auto& m : members_) {
    RadioButton* b = m.get();
    if (b && b != &button && b->selected_) {
      // The flag is written directly, since the group is already doing the clearing and needs no
      // call back.
      b->selected_ = false;
      b->showSelected();
    }
  }
}

void RadioGroup::tapped() {
  Event e(ev::Tap);
  for (auto& [life, fn] : listeners_.snapshot(ev::Tap))
    if (!life.expired()) fn(e);
}

// Leaves the button's group_ alone: add() overwrites it, and otherwise the button is being
// destroyed.
void RadioGroup::remove(RadioButton& button) {
  std::erase_if(members_, [&](const Ref<RadioButton>& r) { return !r || r.get() == &button; });
}

}  // namespace zl
