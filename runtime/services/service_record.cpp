/*
 * Turns share and mail requests into JSON entries as they arrive and joins them with the logged
 * lines and opened addresses in one dump.
 */
#include "runtime/services/service_record.h"

namespace zl {

using nlohmann::json;

void ServiceRecord::shared(const ShareRequest& r) {
  json s{{"subject", r.subject}, {"message", r.message}, {"image", nullptr}};
  // Only the size is kept, not the pixels: 640 by 480 gives [640,480], no picture stays null.
  if (r.image) s["image"] = json::array({r.image->width, r.image->height});
  shares_.push_back(std::move(s));
}

void ServiceRecord::mailed(const MailRequest& r, MailOutcome outcome) {
  mails_.push_back(
      {{"subject", r.subject}, {"to", r.to}, {"body", r.body}, {"outcome", outcomeName(outcome)}});
}

json ServiceRecord::dump(json dialog, bool exited, json store) const {
  return {{"log", log_},
          {"opened", opened_},
          {"shares", shares_},
          {"mails", mails_},
          {"dialog", std::move(dialog)},
          {"exited", exited},
          {"store", std::move(store)}};
}

}  // namespace zl
