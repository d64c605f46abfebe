#pragma once
// The application's behaviour classes and shared state, wired into a runtime.

#include "runtime/runtime.h"

namespace zl {

ClassRegistry appClasses();
// Resets the application's shared state and lets the dump show it; call before Runtime::start.
void installApp(Runtime& rt);

}  // namespace zl
