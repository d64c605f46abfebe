// Any bytes either load as a document or are refused with a DocumentError; nothing else.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/document/document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    zl::parseDocument(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const zl::DocumentError&) {
  }
  return 0;
}
