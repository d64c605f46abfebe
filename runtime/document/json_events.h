#pragma once
// A large JSON text read as events several times faster than the library's own lexer, which
// takes most of the time of reading the document. Only plainly valid text is read: anything the
// library would refuse, or that it treats in a way of its own (a byte order mark, a number
// beyond double, nesting past kJsonDepthLimit), is declined, for the library to read or refuse
// with its own message.

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>

namespace zl {

// The events of `text`, as the library's SAX parser delivers them for valid text; false as soon
// as the text is declined, with some events already delivered (the caller starts afresh).
// Numbers are converted as the C locale writes them, whatever the process's locale.
bool readPlainJsonEvents(std::string_view text, nlohmann::json::json_sax_t& events);

class PlainReader;

// The same a part at a time, for a caller that must not hold its thread for the whole text:
// read() goes on until the text is read or declined, or `pause` (asked after each value that
// closes inside the two outermost containers, such as one entry of a top-level field's list)
// says to stop for now; the next read() goes on from there. `text` and `events` must outlive it.
class PlainJsonReader {
 public:
  enum class State { Done, Paused, Declined };
  PlainJsonReader(std::string_view text, nlohmann::json::json_sax_t& events);
  ~PlainJsonReader();
  PlainJsonReader(const PlainJsonReader&) = delete;
  PlainJsonReader& operator=(const PlainJsonReader&) = delete;
  // Done and Declined are final: asked again, the same answer.
  State read(const std::function<bool()>& pause = {});

 private:
  std::unique_ptr<PlainReader> reader_;
  bool declined_ = false;
};

}  // namespace zl
