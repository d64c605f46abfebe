/*
 * Parses JSON text with nlohmann::json, either into a whole value or as a stream of events, and
 * reports errors on both paths as JsonTextError. The value path counts nesting in a parser
 * callback; the event path puts BoundedEvents between the parser and the receiver. Both meet in
 * `refuse` for the library's errors and in `refuseDepth` for the nesting limit.
 */
#include "runtime/document/json_text.h"

namespace zl {

using nlohmann::json;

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
  // Without a position only the bracketed id is cut. Searching back from the first space keeps a
  // "] " later in the message from being taken for the end of the id.
  size_t id = what.rfind("] ", what.find(' '));
  return id == std::string::npos ? what : what.substr(id + 2);
}

[[noreturn]] void refuse(std::string_view text, const json::exception& e) {
  // Only parse_error carries a byte offset, so the other library exceptions are reported without a
  // place.
  if (const auto* syntax = dynamic_cast<const json::parse_error*>(&e)) {
    auto [line, column] = place(text, syntax->byte);
    throw JsonTextError(line, column, "not valid JSON: " + reason(e.what()));
  }
  // A number beyond double ("2e308") is refused by the library without a position.
  throw JsonTextError(0, 0, "not valid JSON: " + reason(e.what()));
}

[[noreturn]] void refuseDepth() {
  throw JsonTextError(0, 0, "nested deeper than " + std::to_string(kJsonDepthLimit) + " levels");
}

// Thrown out of the parser callback to stop the parse; as it is no json::exception, it gets a
// catch of its own.
struct TooDeep {};

// Passes every event on, counting the nesting; turns the library's errors into ours.
class BoundedEvents : public json::json_sax_t {
 public:
  BoundedEvents(std::string_view text, json::json_sax_t& to) : text_(text), to_(to) {}
  bool null() override { return to_.null(); }
  bool boolean(bool v) override { return to_.boolean(v); }
  bool number_integer(number_integer_t v) override { return to_.number_integer(v); }
  bool number_unsigned(number_unsigned_t v) override { return to_.number_unsigned(v); }
  bool number_float(number_float_t v, const string_t& s) override { return to_.number_float(v, s); }
  bool string(string_t& v) override { return to_.string(v); }
  bool binary(binary_t& v) override { return to_.binary(v); }
  bool start_object(std::size_t n) override {
    enter();
    return to_.start_object(n);
  }
  bool key(string_t& v) override { return to_.key(v); }
  bool end_object() override {
    --depth_;
    return to_.end_object();
  }
  bool start_array(std::size_t n) override {
    enter();
    return to_.start_array(n);
  }
  bool end_array() override {
    --depth_;
    return to_.end_array();
  }
  // `refuse` throws, so this leaves the parser by exception and returns no value.
  bool parse_error(std::size_t, const std::string&, const json::exception& e) override {
    refuse(text_, e);
  }

 private:
  // Counts before checking: level 64 passes, and level 65 throws before the receiver hears of it.
  void enter() {
    if (++depth_ > kJsonDepthLimit) refuseDepth();
  }
  std::string_view text_;
  json::json_sax_t& to_;
  int depth_ = 0;
};

}  // namespace

// A line of 0 leaves the position out of the message.
JsonTextError::JsonTextError(int l, int c, const std::string& why)
    : std::runtime_error(
          l > 0 ? "line " + std::to_string(l) + ", column " + std::to_string(c) + ": " + why : why),
      line(l),
      column(c) {}

nlohmann::json parseJsonText(std::string_view text) {
  int deepest = 0;
  // The callback's depth is 0 for the outermost container, hence the + 1, which makes this count
  // agree with that of BoundedEvents.
  json::parser_callback_t limit = [&deepest](int depth, json::parse_event_t event, json&) {
    if (event == json::parse_event_t::object_start || event == json::parse_event_t::array_start)
      deepest = std::max(deepest, depth + 1);
    if (deepest > kJsonDepthLimit) throw TooDeep{};
    // True keeps the value; false would drop it from the result.
    return true;
  };
  try {
    return json::parse(text, limit);
  } catch (const json::exception& e) {
    refuse(text, e);
  } catch (const TooDeep&) {
    refuseDepth();
  }
}

void parseJsonEvents(std::string_view text, json::json_sax_t& events) {
  BoundedEvents bounded(text, events);
  // A receiver that returns false ends the parse early, and this function then returns without an
  // error.
  json::sax_parse(text, &bounded);
}

}  // namespace zl
