#pragma once
// Bill-level rules that sit before the tax calculator: spreading a bill
// discount over the lines without losing or inventing a paisa, and moving a
// price between its tax-inclusive and tax-exclusive form.
#include <cstdint>
#include <vector>

namespace tamvio::domain::billing {

struct BillTotals {
  // Each line's share of a bill discount, same length and order as the
  // amounts. Steps:
  //  1. Total = the sum of the amounts above 0 (others count 0, share 0).
  //  2. A discount or total not above 0: all shares 0.
  //  3. The discount is capped at the total.
  //  4. Each positive line gets discount x amount / total rounded down.
  //  5. The paise still missing (fewer than the sharing lines) go one each to
  //     the lines by amount, largest first (equal amounts in list order),
  //     skipping a line whose share has reached its amount.
  // The shares add up to the capped discount; none exceeds its line.
  static std::vector<std::int64_t> shareDiscount(std::int64_t discountPaise, const std::vector<std::int64_t>& amounts);

  // The price in the other form: to tax-inclusive price x (10000 + rate) /
  // 10000, to tax-exclusive price x 10000 / (10000 + rate), rounded half up;
  // unchanged at rate 0. IntegerOverflow only for a result beyond the safe
  // range; the half-up argument error for a negative price.
  static std::int64_t convertPrice(std::int64_t pricePaise, std::int64_t rateBp, bool toInclusive);
};

}  // namespace tamvio::domain::billing
