#include "runtime/services/warning.h"

#include <cstdio>

namespace zl {

void warn(const std::string& message) {
  // One call per line, so lines from the audio thread never interleave mid-line.
  std::fprintf(stderr, "zelvaro: warning: %s\n", message.c_str());
}

}  // namespace zl
