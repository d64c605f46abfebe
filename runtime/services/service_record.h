#pragma once
// What a platform's services were asked to do, kept in the shape of the driver's dump ("log",
// "opened", "shares", "mails"), so every platform reports alike.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "runtime/services/services.h"

namespace zl {

class ServiceRecord {
 public:
  void log(const std::string& line) { log_.push_back(line); }
  void opened(const std::string& url) { opened_.push_back(url); }
  void shared(const ShareRequest& r);
  void mailed(const MailRequest& r, MailOutcome outcome);

  const std::vector<std::string>& logLines() const { return log_; }
  const std::vector<std::string>& openedUrls() const { return opened_; }
  // The dump's service fields, with what the platform itself knows of its dialog, its exit and
  // its stores.
  nlohmann::json dump(nlohmann::json dialog, bool exited, nlohmann::json store) const;

 private:
  std::vector<std::string> log_, opened_;
  nlohmann::json shares_ = nlohmann::json::array(), mails_ = nlohmann::json::array();
};

}  // namespace zl
