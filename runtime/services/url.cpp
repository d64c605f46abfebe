/*
 * Builds GET addresses from encoded pairs, decides by prefix which addresses may be opened, and
 * gives mail outcomes their recorded names.
 */
#include <cctype>

#include "runtime/services/services.h"

namespace zl {

const char* outcomeName(MailOutcome o) {
  switch (o) {
    case MailOutcome::Sent:
      return "sent";
    case MailOutcome::Saved:
      return "saved";
    case MailOutcome::Cancelled:
      return "cancelled";
    case MailOutcome::Failed:
      return "failed";
  }
  return "failed";
}

std::string percentEncode(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      // Works byte by byte, so a UTF-8 character becomes several escapes; 0xC3 splits into 12 and
      // 3 and gives "%C3".
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string buildGetUrl(const std::string& base,
                        const std::vector<std::pair<std::string, std::string>>& query) {
  std::string url = base;
  // A base that already has a query is extended: "a?x=1" with y=2 becomes "a?x=1&y=2".
  char sep = base.find('?') == std::string::npos ? '?' : '&';
  for (const auto& [k, v] : query) {
    url += sep;
    url += percentEncode(k) + "=" + percentEncode(v);
    sep = '&';
  }
  return url;
}

bool isAllowedUrl(const std::string& url) {
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;  // no spaces or control characters
  std::string lower;
  for (size_t i = 0; i < url.size() && i < 8; ++i)
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(url[i])));
  auto starts = [&](const char* p) { return lower.rfind(p, 0) == 0; };
  if (starts("https://")) return url.size() > 8;
  if (starts("http://")) return url.size() > 7;
  if (starts("mailto:")) return url.size() > 7;
  return false;
}

}  // namespace zl
