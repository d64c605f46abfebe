#pragma once
// The credits screen and the help clip that asks for it.

#include "host/hosted_classes.h"
#include "runtime/runtime.h"

namespace zl {

void addCreditsClasses(ClassRegistry& reg, const HostLinkPtr& link);

}  // namespace zl
