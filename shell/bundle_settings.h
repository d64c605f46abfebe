#pragma once
// The bundle's own settings (settings.json in the install directory): which build it is. Read
// as the root is built, into the run's state; a missing or broken file is reported and the store
// build kept.

#include "host/app_state.h"
#include "runtime/runtime.h"

namespace zl {

void loadBundleSettings(Runtime& rt, AppState& app);

}  // namespace zl
