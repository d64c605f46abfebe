#pragma once
// The outbound links' behaviour classes: link clips, the more-apps strip, the donation popups.

#include "runtime/runtime.h"

namespace zl {

void addLinksClasses(ClassRegistry& reg);

}  // namespace zl
