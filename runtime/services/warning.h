#pragma once
// A missing or broken asset leaves text or pictures absent, so it is always said on standard
// error, whatever the debug log shows.

#include <string>

namespace zl {

// One line: "zelvaro: warning: " and the message, which names the file.
void warn(const std::string& message);

}  // namespace zl
