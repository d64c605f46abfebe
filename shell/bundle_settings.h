#pragma once
// The bundle's own settings (settings.json in the install directory): which build it is. Read
// once at start-up into Const; a missing or broken file is reported and the store build kept.

#include "runtime/runtime.h"

namespace zl {

void loadBundleSettings(Runtime& rt);

}  // namespace zl
