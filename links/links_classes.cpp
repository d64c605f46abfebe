/*
 * Registers the link, strip and donation classes under their authored names. Only the link table's
 * rows and mcAppWithMask_7 are handed the run's state through the link; the others are registered
 * without it.
 */
#include "links/links_classes.h"

#include "links/app_icon.h"
#include "links/link_clip.h"
#include "links/mc_app_with_mask_7.h"
#include "links/mc_apps_9.h"
#include "links/mc_bank_details_1031.h"
#include "links/mc_icon_1049.h"
#include "links/mc_paypal_1017.h"
#include "runtime/controls/radio_button.h"

namespace zl {

void addLinksClasses(ClassRegistry& reg, const HostLinkPtr& link) {
  addLinkClasses(reg, link);
  addHosted<mcAppWithMask_7>(reg, link, "mcAppWithMask_7");
  reg.add<mcApps_9>("mcApps_9");
  reg.add<AppIcon>("AppIcon");
  reg.add<mcIcon_1049>("mcIcon_1049");
  reg.add<mcPaypal_1017>("mcPaypal_1017");
  reg.add<mcBankDetails_1031>("mcBankDetails_1031");
  reg.add<RadioButton>("RadioButton");
}

}  // namespace zl
