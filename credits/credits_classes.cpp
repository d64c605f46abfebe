/*
 * Registers two clip classes in the caller's registry, each under its own name.
 */
#include "credits/credits_classes.h"

#include "credits/credits_screen.h"
#include "credits/mc_help_1034.h"

namespace zl {

void addCreditsClasses(ClassRegistry& reg) {
  reg.add<CreditsScreen>("CreditsScreen");
  reg.add<mcHelp_1034>("mcHelp_1034");
}

}  // namespace zl
