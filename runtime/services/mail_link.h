#pragma once
// A mail composer reached by a mailto: link; subject and body travel as
// percent-encoded query values, the recipient keeps its '@'.

#include <string>

#include "runtime/services/services.h"

namespace zl {

inline std::string mailtoUrl(const MailRequest& r) {
  std::string to;
  size_t from = 0;
  for (size_t at = r.to.find('@'); at != std::string::npos; at = r.to.find('@', from)) {
    to += percentEncode(r.to.substr(from, at - from)) + "@";
    from = at + 1;
  }
  to += percentEncode(r.to.substr(from));
  std::string url = "mailto:" + to;
  char sep = '?';
  if (!r.subject.empty()) {
    url += sep + std::string("subject=") + percentEncode(r.subject);
    sep = '&';
  }
  if (!r.body.empty()) url += sep + std::string("body=") + percentEncode(r.body);
  return url;
}

}  // namespace zl
