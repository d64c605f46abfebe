// Built as a file of credits/: it declares a function of audio/ by hand (no include needed) and
// calls it. Credits does not link audio, so this must not link.
#include "credits/credits_classes.h"

namespace zl {

void addTitleClasses(ClassRegistry& reg, const HostLinkPtr& link);

void creditsProbeCallsAudio(ClassRegistry& reg, const HostLinkPtr& link) {
  addCreditsClasses(reg, link);
  addTitleClasses(reg, link);
}

}  // namespace zl
