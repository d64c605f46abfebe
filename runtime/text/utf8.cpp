/*
 * Converts between UTF-8 bytes and code points: decoding takes any bytes and notes where each code
 * point began, encoding appends one code point to a string.
 */
#include "runtime/text/utf8.h"

namespace zl {

DecodedText decodeUtf8(std::string_view s) {
  DecodedText out;
  out.chars.reserve(s.size());
  out.offsets.reserve(s.size());
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  size_t n = s.size(), i = 0;
  while (i < n) {
    unsigned char b = p[i];
    char32_t c = 0xFFFD;
    size_t len = 1, need = 0;
    // Smallest value a sequence of this length may carry; C0 80 decodes to 0, below 0x80, so it is
    // rejected as overlong.
    char32_t min = 0;
    if (b < 0x80) {
      c = b;
    } else if ((b & 0xE0) == 0xC0) {
      need = 1, c = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      need = 2, c = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      need = 3, c = b & 0x07, min = 0x10000;
    }
    if (need) {
      bool ok = true;
      for (size_t k = 1; ok && k <= need; ++k) {
        if (i + k >= n || (p[i + k] & 0xC0) != 0x80)
          ok = false;
        else
          c = (c << 6) | (p[i + k] & 0x3F);
      }
      if (ok && c >= min && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF)) {
        len = need + 1;
      } else {
        // len is still 1, so the bytes after the lead are decoded afresh: E2 82 41 gives U+FFFD,
        // U+FFFD, then 'A'.
        c = 0xFFFD;
      }
    }
    out.chars.push_back(c);
    out.offsets.push_back(static_cast<uint32_t>(i));
    i += len;
  }
  return out;
}

void appendUtf8(std::string& s, char32_t cp) {
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // U+0645 becomes D9 85: the upper five bits go in the lead byte, the low six in the
    // continuation.
    s += static_cast<char>(0xc0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3f));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xe0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    s += static_cast<char>(0x80 | (cp & 0x3f));
  } else {
    s += static_cast<char>(0xf0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    s += static_cast<char>(0x80 | (cp & 0x3f));
  }
}

}  // namespace zl
