// The fast reader of JSON events against the library's own: the same events for every valid
// text, the bundle's document among them, and every text the library refuses or treats in a
// way of its own declined, so the library reads or refuses it.

#include "runtime/document/json_events.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zl {
namespace {

using nlohmann::json;

// Each event as a line; numbers with their kind and exact value.
struct Recorder : json::json_sax_t {
  std::vector<std::string> lines;
  bool null() override { return put("null"); }
  bool boolean(bool v) override { return put(v ? "true" : "false"); }
  bool number_integer(number_integer_t v) override { return put("int " + std::to_string(v)); }
  bool number_unsigned(number_unsigned_t v) override {
    return put("unsigned " + std::to_string(v));
  }
  bool number_float(number_float_t v, const string_t&) override {
    char b[40];
    std::snprintf(b, sizeof b, "float %a", v);
    return put(b);
  }
  bool string(string_t& v) override { return put("string " + v); }
  bool binary(binary_t&) override { return put("binary"); }
  bool start_object(std::size_t) override { return put("{"); }
  bool key(string_t& k) override { return put("key " + k); }
  bool end_object() override { return put("}"); }
  bool start_array(std::size_t) override { return put("["); }
  bool end_array() override { return put("]"); }
  bool parse_error(std::size_t, const std::string&, const json::exception&) override {
    return put("error");
  }
  bool put(std::string s) {
    lines.push_back(std::move(s));
    return true;
  }
};

std::vector<std::string> libraryEvents(std::string_view text) {
  Recorder r;
  EXPECT_TRUE(json::sax_parse(text, &r)) << text;
  return r.lines;
}

std::string bundleText() {
  std::ifstream f(std::string(ZL_BUNDLE) + "/document.json", std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

TEST(JsonEvents, ValidTextGivesTheLibrarysEvents) {
  const char* texts[] = {
      R"({"a": 1, "b": [true, false, null], "c": {}, "d": [], "e": "x"})",
      " \t\r\n[1, -1, 0, -0, 18446744073709551615, -9223372036854775808] \n",
      // Integers past their types become doubles, as in the library.
      "[18446744073709551616, -9223372036854775809, 123456789012345678901234567890]",
      "[0.5, -0.25, 1e3, 1E-3, 2.5e+2, 1.7976931348623157e308, 4.9e-324, 0.1, 100.0]",
      R"(["\"\\\/\b\f\n\r\t", "\u0041\u00e9\u0627\u20ac", "\ud83d\ude00", "\u0000x"])",
      "[\"\xd8\xa7\xd9\x84\xd9\x84\xd9\x87\", \"\xe2\x82\xac\xf0\x9f\x98\x80\x7f\"]",
      R"({"same": 1, "same": 2})",
      "\"alone\"",
      "42",
  };
  for (const char* t : texts) {
    SCOPED_TRACE(t);
    Recorder fast;
    ASSERT_TRUE(readPlainJsonEvents(t, fast));
    EXPECT_EQ(fast.lines, libraryEvents(t));
  }
}

TEST(JsonEvents, TheBundlesDocumentGivesTheLibrarysEvents) {
  const std::string text = bundleText();
  ASSERT_FALSE(text.empty());
  Recorder fast;
  ASSERT_TRUE(readPlainJsonEvents(text, fast));
  const std::vector<std::string> library = libraryEvents(text);
  ASSERT_GT(library.size(), 10000u);
  EXPECT_EQ(fast.lines, library);
}

// Stopped at every chance and gone on with, the reader gives the same events, and it stops
// between the entries of the top-level lists (one symbol of a document each).
TEST(JsonEvents, AReadInPartsGivesTheSameEvents) {
  const std::string bundle = bundleText();
  const size_t symbols = json::parse(bundle).at("symbols").size();
  struct Case {
    std::string text;
    size_t fewestPauses;
  };
  for (const Case& c : {Case{bundle, symbols}, Case{R"({"a": [1, {"b": [2, 3]}], "c": 4})", 4},
                        Case{"[[1, 2], [3]]", 3}, Case{"7", 0}}) {
    SCOPED_TRACE(c.text.substr(0, 40));
    Recorder parts;
    PlainJsonReader reader(c.text, parts);
    size_t pauses = 0;
    PlainJsonReader::State state;
    while ((state = reader.read([] { return true; })) == PlainJsonReader::State::Paused) ++pauses;
    ASSERT_EQ(state, PlainJsonReader::State::Done);
    EXPECT_EQ(reader.read([] { return true; }), PlainJsonReader::State::Done);
    EXPECT_GE(pauses, c.fewestPauses);
    EXPECT_EQ(parts.lines, libraryEvents(c.text));
  }
  // A fault after some parts is still found, and the answer stays.
  Recorder parts;
  const std::string broken = "[[1], [2], [3,]]";
  PlainJsonReader reader(broken, parts);
  PlainJsonReader::State state;
  while ((state = reader.read([] { return true; })) == PlainJsonReader::State::Paused) {
  }
  EXPECT_EQ(state, PlainJsonReader::State::Declined);
  EXPECT_EQ(reader.read(), PlainJsonReader::State::Declined);
}

TEST(JsonEvents, WhatTheLibraryRefusesOrTreatsItsOwnWayIsDeclined) {
  const std::string deep = std::string(65, '[') + std::string(65, ']');
  const std::string deepest = std::string(64, '[') + std::string(64, ']');
  const std::string texts[] = {
      "",
      " ",
      "{",
      "[1,]",
      "{\"a\" 1}",
      "{\"a\": 1,}",
      "[1 2]",
      "{1: 2}",
      "tru",
      "nul",
      "[01]",
      "[-]",
      "[1.]",
      "[.5]",
      "[1e]",
      "[+1]",
      "[0x1]",
      "[1] x",
      "[\"a]",
      "[\"a\nb\"]",              // a raw control character
      "[\"\\x\"]",               // no such escape
      "[\"\\u12\"]",             // too few digits
      "[\"\\udc00\"]",           // a low surrogate alone
      "[\"\\ud83d\"]",           // a high surrogate alone
      "[\"\\ud83d\\u0041\"]",    // a high surrogate before another character
      "[\"\xc3\"]",              // a sequence cut short
      "[\"\xc0\xaf\"]",          // an overlong form
      "[\"\xed\xa0\x80\"]",      // an encoded surrogate
      "[\"\xf4\x90\x80\x80\"]",  // past U+10FFFF
      "[\"\xff\"]",
      "[2e308]",          // beyond double: the library refuses it without a place
      "\xEF\xBB\xBF[1]",  // a byte order mark, which the library skips
      "[1] // note",
      "/* note */ [1]",
      deep,
  };
  for (const std::string& t : texts) {
    SCOPED_TRACE(t);
    Recorder fast;
    EXPECT_FALSE(readPlainJsonEvents(t, fast));
  }
  // The deepest nesting allowed is still read.
  Recorder fast;
  EXPECT_TRUE(readPlainJsonEvents(deepest, fast));
}

}  // namespace
}  // namespace zl
