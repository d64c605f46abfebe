#pragma once
// The donation form's radio buttons as authored: label, value and which starts selected.
// Generated from assets/library/donation_amounts.csv.

#include <vector>

namespace zl {

struct AmountRow {
  const char* button;  // rb1..rb6
  const char* label;
  const char* value;  // sent as the amount
  bool selected;
};

const std::vector<AmountRow>& donationAmounts();

}  // namespace zl
