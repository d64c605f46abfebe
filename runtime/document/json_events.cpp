/*
 * Walks a JSON text once, byte by byte, and hands what it finds to a SAX sink, giving up at the
 * first thing it will not take. A loop keeps its whole position in a cursor, the expected next
 * token and a stack of open containers, so it can return between two values and later carry on.
 * Scalars are checked and converted by helpers that move the same cursor. A sink that returns
 * false ends the read just as bad text does. Events sent before a decline are not taken back.
 */
#include "runtime/document/json_events.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/document/json_text.h"

namespace zl {

using nlohmann::json;

class PlainReader {
 public:
  PlainReader(std::string_view text, json::json_sax_t& events)
      : p_(text.data()), end_(text.data() + text.size()), events_(events) {}

  // Paused doubles as "not finished", which is also the starting state, so the first call gets
  // through. Done and Declined return at once without touching the text or the sink. `pause` is
  // used only during the call and not kept.
  PlainJsonReader::State read(const std::function<bool()>* pause) {
    if (state_ != PlainJsonReader::State::Paused) return state_;
    state_ = run(pause);
    return state_;
  }

 private:
  // What comes next in the text.
  enum class Want { Value, KeyOrEnd, ValueOrEnd, Key, AfterValue, Done };

  void space() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }
  bool take(char c) {
    if (p_ < end_ && *p_ == c) {
      ++p_;
      return true;
    }
    return false;
  }

  // An explicit stack in place of recursion, so the read can stop between two values and go on
  // later from the same place.
  PlainJsonReader::State run(const std::function<bool()>* pause) {
    using State = PlainJsonReader::State;
    // True from the second run on. A resumed run starts in AfterValue, at the very spot where it
    // stopped; without this flag a `pause` that keeps saying yes would stop it there again and the
    // read would never advance.
    bool resumed = state_ == PlainJsonReader::State::Paused && started_;
    started_ = true;  // where the last read stopped is no place to stop again
    for (;;) {
      switch (want_) {
        case Want::Value:
          space();
          if (p_ == end_) return State::Declined;
          switch (*p_) {
            case '{':
              // Checked before the push: with 64 containers open, a 65th is declined.
              if (open_.size() >= static_cast<size_t>(kJsonDepthLimit)) return State::Declined;
              ++p_;
              open_.push_back('{');
              // -1 is the library's way of saying that the number of elements is not known
              // beforehand.
              if (!events_.start_object(static_cast<std::size_t>(-1))) return State::Declined;
              want_ = Want::KeyOrEnd;
              continue;
            case '[':
              if (open_.size() >= static_cast<size_t>(kJsonDepthLimit)) return State::Declined;
              ++p_;
              open_.push_back('[');
              if (!events_.start_array(static_cast<std::size_t>(-1))) return State::Declined;
              want_ = Want::ValueOrEnd;
              continue;
            default:
              if (!scalar()) return State::Declined;
              want_ = Want::AfterValue;
              continue;
          }
        case Want::KeyOrEnd:
          space();
          if (take('}')) {
            if (!close(&json::json_sax_t::end_object)) return State::Declined;
            continue;
          }
          // Only a container just opened may close here. After a comma the state goes straight to
          // Key or Value, so `{"a":1,}` and `[1,]` are declined.
          want_ = Want::Key;
          continue;
        case Want::ValueOrEnd:
          space();
          if (take(']')) {
            if (!close(&json::json_sax_t::end_array)) return State::Declined;
            continue;
          }
          want_ = Want::Value;
          continue;
        case Want::Key:
          // No space is skipped here: both ways into this state have done so already.
          if (!take('"') || !string(key_) || !events_.key(key_)) return State::Declined;
          space();
          if (!take(':')) return State::Declined;
          want_ = Want::Value;
          continue;
        case Want::AfterValue:
          if (open_.empty()) {
            space();
            want_ = Want::Done;
            // Trailing white space is accepted, but a second value or any other text after the
            // first is not.
            return p_ == end_ ? State::Done : State::Declined;
          }
          // A value inside the outer two containers is done: a place to stop for now.
          if (!resumed && pause && open_.size() <= 2 && *pause && (*pause)()) return State::Paused;
          // The exemption covers one value only; from the next one on `pause` is asked again.
          resumed = false;
          space();
          if (open_.back() == '{') {
            if (take('}')) {
              if (!close(&json::json_sax_t::end_object)) return State::Declined;
            } else if (take(',')) {
              space();
              want_ = Want::Key;
            } else {
              return State::Declined;
            }
          } else {
            if (take(']')) {
              if (!close(&json::json_sax_t::end_array)) return State::Declined;
            } else if (take(',')) {
              want_ = Want::Value;
            } else {
              return State::Declined;
            }
          }
          continue;
        case Want::Done:
          return State::Done;
      }
    }
  }

  // The closed container is itself a finished value of its parent, hence AfterValue. Popping first
  // means the pause test counts only what is still open: for `{"a":[1,2]}` the depth is 2 after
  // the 1 and 1 after the `]`.
  bool close(bool (json::json_sax_t::*end)()) {
    open_.pop_back();
    want_ = Want::AfterValue;
    return (events_.*end)();
  }

  // Needs p_ < end_, which the Value state has checked. Whatever starts no string or word goes to
  // number(), which refuses anything but a digit or a minus sign.
  bool scalar() {
    switch (*p_) {
      case '"':
        ++p_;
        return string(text_) && events_.string(text_);
      case 't':
        return word("true") && events_.boolean(true);
      case 'f':
        return word("false") && events_.boolean(false);
      case 'n':
        return word("null") && events_.null();
      default:
        return number();
    }
  }

  bool word(std::string_view w) {
    // The length is compared first so that the view never reaches past the end. What follows the
    // word is not looked at here: in `truex` the x is declined by AfterValue.
    if (static_cast<size_t>(end_ - p_) < w.size() || std::string_view(p_, w.size()) != w)
      return false;
    p_ += w.size();
    return true;
  }

  static int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }
  bool unit(uint32_t& u) {  // the four hex digits after \u
    // p_ moves only once all four digits are good; on failure `u` may hold a partial value, which
    // callers must not use.
    if (end_ - p_ < 4) return false;
    u = 0;
    for (int i = 0; i < 4; ++i) {
      const int d = hex(p_[i]);
      if (d < 0) return false;
      u = u << 4 | static_cast<uint32_t>(d);
    }
    p_ += 4;
    return true;
  }
  // Writes code point `c` as UTF-8 in one to four bytes. For 0xE9 the two-byte branch gives 0xC0 |
  // 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
  static void append(std::string& out, uint32_t c) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | c >> 18);
      out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  // The length of the well-formed UTF-8 sequence at p_ (RFC 3629, as the library checks it), or
  // 0 for a byte that does not begin one.
  size_t sequence() const {
    const auto* u = reinterpret_cast<const unsigned char*>(p_);
    const size_t left = static_cast<size_t>(end_ - p_);
    // The bound comes first, so a sequence cut off by the end of the text yields 0 instead of a
    // read past it.
    auto in = [&](size_t i, unsigned lo, unsigned hi) {
      return i < left && u[i] >= lo && u[i] <= hi;
    };
    const unsigned c = u[0];
    // The narrower second-byte ranges below shut out overlong forms (after E0 and F0), surrogates
    // (after ED) and values above 0x10FFFF (after F4).
    if (c >= 0xC2 && c <= 0xDF) return in(1, 0x80, 0xBF) ? 2 : 0;
    if (c == 0xE0) return in(1, 0xA0, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
    if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF)
      return in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
    if (c == 0xED) return in(1, 0x80, 0x9F) && in(2, 0x80, 0xBF) ? 3 : 0;
    if (c == 0xF0) return in(1, 0x90, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3)
      return in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    if (c == 0xF4) return in(1, 0x80, 0x8F) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    return 0;
  }

  // The rest of a string whose opening quote was read.
  bool string(std::string& out) {
    // The sink gets this buffer by non-const reference and may have moved from it, so each string
    // starts by clearing it.
    out.clear();
    for (;;) {
      // Plain ASCII is copied as one run; only a quote, a backslash, a control character or a byte
      // from 0x80 up breaks it.
      const char* run = p_;
      while (p_ < end_ && static_cast<unsigned char>(*p_) >= 0x20 && *p_ != '"' && *p_ != '\\' &&
             static_cast<unsigned char>(*p_) < 0x80)
        ++p_;
      out.append(run, static_cast<size_t>(p_ - run));
      if (p_ == end_) return false;
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return true;
      }
      if (c < 0x20) return false;  // a control character must be escaped
      if (c >= 0x80) {
        const size_t n = sequence();
        if (n == 0) return false;
        out.append(p_, n);
        p_ += n;
        continue;
      }
      ++p_;  // the backslash
      if (p_ == end_) return false;
      const char e = *p_++;
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out += e;
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          uint32_t u = 0;
          // A low surrogate cannot come first, so it is refused on its own.
          if (!unit(u) || (u >= 0xDC00 && u <= 0xDFFF)) return false;
          if (u >= 0xD800 && u <= 0xDBFF) {
            uint32_t low = 0;
            if (!take('\\') || !take('u') || !unit(low) || low < 0xDC00 || low > 0xDFFF)
              return false;
            u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
          }
          append(out, u);
          break;
        }
        default:
          return false;
      }
    }
  }

  static bool digit(char c) { return c >= '0' && c <= '9'; }
  bool number() {
    const char* start = p_;
    const bool negative = take('-');
    if (p_ == end_ || !digit(*p_)) return false;
    // A leading zero stands alone: of `01` only the 0 is read, and the 1 left over is declined in
    // AfterValue, after the event for 0 has gone out.
    if (*p_ == '0') {
      ++p_;
    } else {
      while (p_ < end_ && digit(*p_)) ++p_;
    }
    bool integral = true;
    if (take('.')) {
      integral = false;
      if (p_ == end_ || !digit(*p_)) return false;
      while (p_ < end_ && digit(*p_)) ++p_;
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
      integral = false;
      ++p_;
      if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !digit(*p_)) return false;
      while (p_ < end_ && digit(*p_)) ++p_;
    }
    // A terminated copy: the text goes on past the number.
    token_.assign(start, p_);
    char* stop = nullptr;
    // As the library: an integer that does not fit its type is read as a double.
    if (integral) {
      // strtoll and strtoull set errno on overflow but do not clear it on success, so an old value
      // would look like one. 18446744073709551615 still fits unsigned; one more falls through to
      // strtod.
      errno = 0;
      if (negative) {
        const long long v = std::strtoll(token_.c_str(), &stop, 10);
        if (errno == 0) return events_.number_integer(v);
      } else {
        const unsigned long long v = std::strtoull(token_.c_str(), &stop, 10);
        if (errno == 0) return events_.number_unsigned(v);
      }
    }
    // errno is not consulted, so a number too small for a double passes as zero or a tiny value.
    // strtod follows the locale: where the decimal mark is not a point it stops early, and the
    // length test below declines the text.
    const double v = std::strtod(token_.c_str(), &stop);
    // A number beyond double is refused by the library.
    if (stop != token_.c_str() + token_.size() || !std::isfinite(v)) return false;
    return events_.number_float(v, token_);
  }

  const char* p_;
  const char* end_;
  json::json_sax_t& events_;
  std::string text_, key_, token_;
  std::vector<char> open_;  // '{' or '[' for each container open, outermost first
  Want want_ = Want::Value;
  // Paused here means only that the text is not finished yet.
  PlainJsonReader::State state_ = PlainJsonReader::State::Paused;
  bool started_ = false;
};

PlainJsonReader::PlainJsonReader(std::string_view text, json::json_sax_t& events) {
  // A byte order mark the library skips; this reader leaves such a text to it.
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF")
    declined_ = true;
  else
    reader_ = std::make_unique<PlainReader>(text, events);
}

// Defined here because destroying the unique_ptr needs the complete PlainReader, which the header
// only declares.
PlainJsonReader::~PlainJsonReader() = default;

PlainJsonReader::State PlainJsonReader::read(const std::function<bool()>& pause) {
  // reader_ is null when the text was declined at construction, so the flag must be tested first.
  return declined_ ? State::Declined : reader_->read(&pause);
}

bool readPlainJsonEvents(std::string_view text, json::json_sax_t& events) {
  // With no `pause` given the read cannot stop halfway, so anything but Done is a decline.
  return PlainJsonReader(text, events).read() == PlainJsonReader::State::Done;
}

}  // namespace zl
