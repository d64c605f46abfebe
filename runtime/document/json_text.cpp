#include "runtime/document/json_text.h"

namespace zl {

namespace {

// Line and column (from 1, in bytes) of the byte before `offset`, where the parser stopped.
std::pair<int, int> place(std::string_view text, size_t offset) {
  int line = 1, column = 1;
  size_t end = std::min(offset > 0 ? offset - 1 : 0, text.size());
  for (size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return {line, column};
}

// The library's message without its own id and position prefix.
std::string reason(const std::string& what) {
  size_t col = what.find("column ");
  if (size_t colon = col == std::string::npos ? col : what.find(": ", col);
      colon != std::string::npos)
    return what.substr(colon + 2);
  size_t id = what.rfind("] ", what.find(' '));
  return id == std::string::npos ? what : what.substr(id + 2);
}

struct TooDeep {
  size_t offset;
};

}  // namespace

JsonTextError::JsonTextError(int l, int c, const std::string& why)
    : std::runtime_error(
          l > 0 ? "line " + std::to_string(l) + ", column " + std::to_string(c) + ": " + why : why),
      line(l),
      column(c) {}

nlohmann::json parseJsonText(std::string_view text) {
  using nlohmann::json;
  int deepest = 0;
  json::parser_callback_t limit = [&deepest](int depth, json::parse_event_t event, json&) {
    if (event == json::parse_event_t::object_start || event == json::parse_event_t::array_start)
      deepest = std::max(deepest, depth + 1);
    if (deepest > kJsonDepthLimit) throw TooDeep{0};
    return true;
  };
  try {
    return json::parse(text, limit);
  } catch (const json::parse_error& e) {
    auto [line, column] = place(text, e.byte);
    throw JsonTextError(line, column, "not valid JSON: " + reason(e.what()));
  } catch (const json::exception& e) {
    // A number beyond double ("2e308") is refused by the library without a position.
    throw JsonTextError(0, 0, "not valid JSON: " + reason(e.what()));
  } catch (const TooDeep&) {
    throw JsonTextError(0, 0, "nested deeper than " + std::to_string(kJsonDepthLimit) + " levels");
  }
}

}  // namespace zl
