#pragma once
// UTF-8 to code points, keeping each code point's byte offset so that shaped clusters can point
// back into the caller's string.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zl {

struct DecodedText {
  std::vector<char32_t> chars;
  std::vector<uint32_t> offsets;  // byte offset of each code point in the source
};

// Malformed bytes decode to U+FFFD one byte at a time, so no input is ever refused.
DecodedText decodeUtf8(std::string_view s);
void appendUtf8(std::string& out, char32_t cp);

}  // namespace zl
