#pragma once
// For a clip wiring the parts its document placed, any of which the document may lack: an absent
// part is skipped.

#include "runtime/display/display_object.h"

namespace zl {

inline void show(DisplayObject* part, bool shown) {
  if (part) part->setVisible(shown);
}

// Calls `owner`'s `handler` for every `type` event at `part`, keyed by `key`: listening again
// adds nothing, and the listener dies with its owner.
template <class Owner>
void listen(DisplayObject* part, const char* type, Owner& owner, const char* key,
            void (Owner::*handler)(Event&)) {
  if (part)
    part->addListener(type, owner, key, [&owner, handler](Event& e) { (owner.*handler)(e); });
}

}  // namespace zl
