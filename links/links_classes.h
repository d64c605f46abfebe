#pragma once
// The outbound links' behaviour classes: link clips, the more-apps strip, the donation popups.

#include "host/hosted_classes.h"
#include "runtime/runtime.h"

namespace zl {

void addLinksClasses(ClassRegistry& reg, const HostLinkPtr& link);

}  // namespace zl
