#pragma once
// JSON text from files we did not write ourselves: a syntax error says where it is, and nesting
// is bounded, because writing a value back out recurses once per level.

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zl {

// Deeper than any document or store we write (a store is two levels, a document six).
constexpr int kJsonDepthLimit = 64;

class JsonTextError : public std::runtime_error {
 public:
  JsonTextError(int line, int column, const std::string& why);
  const int line, column;  // from 1; 0 when the fault has no single place
};

// Throws JsonTextError for a syntax error or nesting deeper than kJsonDepthLimit.
nlohmann::json parseJsonText(std::string_view text);

// The same text as events, for a reader that keeps only what it needs of a large value: the
// same errors and limit, thrown from here; `events.parse_error` is never called.
void parseJsonEvents(std::string_view text, nlohmann::json::json_sax_t& events);

}  // namespace zl
