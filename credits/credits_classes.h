#pragma once
// The credits screen and the help clip that asks for it.

#include "runtime/runtime.h"

namespace zl {

void addCreditsClasses(ClassRegistry& reg);

}  // namespace zl
