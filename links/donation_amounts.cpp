/*
 * Holds the donation rows in one table built on first call.
 */
#include "links/donation_amounts.h"

namespace zl {

const std::vector<AmountRow>& donationAmounts() {
  static const std::vector<AmountRow> rows = {
#include "links/amount_rows.inc"
  };
  return rows;
}

}  // namespace zl
