#pragma once
// A large JSON text read as events several times faster than the library's own lexer, which
// takes most of the time of reading the document. Only plainly valid text is read: anything the
// library would refuse, or that it treats in a way of its own (a byte order mark, a number
// beyond double, nesting past kJsonDepthLimit), is declined, for the library to read or refuse
// with its own message.

#include <nlohmann/json.hpp>
#include <string_view>

namespace zl {

// The events of `text`, as the library's SAX parser delivers them for valid text; false as soon
// as the text is declined, with some events already delivered (the caller starts afresh).
// Numbers are converted as the C locale writes them, whatever the process's locale.
bool readPlainJsonEvents(std::string_view text, nlohmann::json::json_sax_t& events);

}  // namespace zl
