/*
 * Looks up fields of one JSON object and converts them to C++ types. A missing field gives the
 * caller's default as it stands, with no range check, while a present value of the wrong type or
 * range goes to `fail`, which throws a DocumentError with the symbol and the prefixed field path.
 * The `checked` variants take a value already in hand, such as a list element.
 */
#include "runtime/document/field_reader.h"

#include <sstream>

#include "runtime/document/document.h"

namespace zl {

using nlohmann::json;

namespace {
std::string show(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}
}  // namespace

void FieldReader::fail(const std::string& field, const std::string& why) const {
  throw DocumentError(sym, prefix + field, why);
}

// An explicit JSON null is still found here, so it fails the type check instead of giving the
// default.
const json* FieldReader::at(const std::string& field) const {
  auto it = obj.find(field);
  return it == obj.end() ? nullptr : &*it;
}

double FieldReader::number(const std::string& field, double dflt, double lo, double hi) const {
  const json* v = at(field);
  return v ? checkedNumber(*v, field, lo, hi) : dflt;
}

double FieldReader::checkedNumber(const json& v, const std::string& field, double lo,
                                  double hi) const {
  if (!v.is_number()) fail(field, "not a number");
  double d = v.get<double>();
  // Written as a negated "inside" test so that a NaN, for which both comparisons are false, is
  // refused too.
  if (!(d >= lo && d <= hi)) fail(field, "must be between " + show(lo) + " and " + show(hi));
  return d;
}

int FieldReader::integer(const std::string& field, int dflt, int lo, int hi) const {
  const json* v = at(field);
  return v ? checkedInteger(*v, field, lo, hi) : dflt;
}

int FieldReader::checkedInteger(const json& v, const std::string& field, int lo, int hi) const {
  // A number written as 3.0 is stored as a float and is refused here.
  if (!v.is_number_integer()) fail(field, "not a whole number");
  // Read as int64_t, 18446744073709551615 would become -1 and pass a range that allows negatives,
  // so large unsigned values are compared unsigned first.
  bool tooBig = v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(hi);
  if (tooBig || v.get<int64_t>() < lo || v.get<int64_t>() > hi)
    fail(field, "must be between " + std::to_string(lo) + " and " + std::to_string(hi));
  return static_cast<int>(v.get<int64_t>());
}

bool FieldReader::boolean(const std::string& field, bool dflt) const {
  const json* v = at(field);
  if (!v) return dflt;
  if (!v->is_boolean()) fail(field, "not true or false");
  return v->get<bool>();
}

std::string FieldReader::text(const std::string& field, const std::string& dflt) const {
  const json* v = at(field);
  if (!v) return dflt;
  if (!v->is_string()) fail(field, "not a text");
  return v->get<std::string>();
}

uint32_t FieldReader::color(const std::string& field, uint32_t dflt) const {
  // An empty text counts as a missing colour.
  std::string s = text(field, "");
  if (s.empty()) return dflt;
  if (s[0] != '#' || (s.size() != 7 && s.size() != 9))
    fail(field, "colour must be #RRGGBB or #AARRGGBB");
  uint32_t v = 0;
  for (size_t i = 1; i < s.size(); ++i) {
    char c = s[i];
    int d = (c >= '0' && c <= '9')   ? c - '0'
            : (c >= 'a' && c <= 'f') ? c - 'a' + 10
            : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                     : -1;
    if (d < 0) fail(field, "colour has a non-hex digit");
    // The length check leaves at most eight hex digits, so this fills 32 bits without overflow.
    v = v * 16 + static_cast<uint32_t>(d);
  }
  // Six digits get full alpha: "#FF8000" gives 0xffff8000, while "#80FF8000" keeps its own 0x80.
  return s.size() == 7 ? (0xff000000u | v) : v;
}

}  // namespace zl
