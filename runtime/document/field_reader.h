#pragma once
// Typed fields of one JSON object of the document, each refused with its symbol and field when
// it is wrong. Every number has a range, so nothing later overflows on an absurd value.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace zl {

// Far beyond anything authored, near enough that sums and products of them stay finite and the
// rasteriser's pixel arithmetic stays in int.
constexpr int kMaxFrames = 100000;  // over an hour at 24 frames a second
constexpr int kMaxDepth = 1000000;
constexpr double kMaxStage = 10000;
constexpr double kMaxCoordinate = 100000;
constexpr double kMaxExtent = 100000;
constexpr double kMaxScale = 100;
constexpr double kMinSize = 0.01;
constexpr double kMaxTextSize = 1000;
constexpr double kMaxStroke = 1000;
constexpr double kMaxSeconds = 86400;

struct FieldReader {
  const nlohmann::json& obj;
  const std::string& sym;
  std::string prefix;  // where obj sits in its symbol, e.g. "placements[2]."

  [[noreturn]] void fail(const std::string& field, const std::string& why) const;
  const nlohmann::json* at(const std::string& field) const;
  double number(const std::string& field, double dflt, double lo, double hi) const;
  double checkedNumber(const nlohmann::json& v, const std::string& field, double lo,
                       double hi) const;
  int integer(const std::string& field, int dflt, int lo, int hi) const;
  // Checked before narrowing: 4294967297 must not read as 1.
  int checkedInteger(const nlohmann::json& v, const std::string& field, int lo, int hi) const;
  bool boolean(const std::string& field, bool dflt) const;
  std::string text(const std::string& field, const std::string& dflt) const;
  uint32_t color(const std::string& field, uint32_t dflt) const;
};

}  // namespace zl
