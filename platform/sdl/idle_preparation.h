#pragma once
// The window's idle work: one item of the runtime's frame preparation between passes of its
// loop, never while an event waits in SDL's queue, so a tap is held behind one item at most.

#include "runtime/render/compositor.h"
#include "runtime/runtime.h"

namespace zl::sdl {

// Whether any event waits in SDL's queue, after pumping what the window system has for it.
bool eventWaiting();

// Whether the window may begin an item now: something is left, its frame on show is presented
// and nothing glides or is due within the margin. `eventWaiting` is the caller's to ask.
bool mayPrepare(Runtime& rt, bool presented, double msUntilDue, bool eventWaiting);

// Prepares one item through `compositor` if the window may; true when one was prepared.
bool prepareIfIdle(Runtime& rt, Compositor& compositor, bool presented, double msUntilDue);

}  // namespace zl::sdl
