/*
 * Registers the credits screen with the host link it needs, and the help clip without one.
 */
#include "credits/credits_classes.h"

#include "credits/credits_screen.h"
#include "credits/mc_help_1034.h"

namespace zl {

void addCreditsClasses(ClassRegistry& reg, const HostLinkPtr& link) {
  addHosted<CreditsScreen>(reg, link, "CreditsScreen");
  reg.add<mcHelp_1034>("mcHelp_1034");
}

}  // namespace zl
