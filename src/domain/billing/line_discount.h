#pragma once
// A discount on one bill line (also a bill-level discount on the bill page):
// either basis points of the line amount (1000 = 10 %) or a flat amount in
// paise for the whole line.
#include <cstdint>

namespace tamvio::domain::billing {

struct LineDiscount {
  bool percent = false;
  std::int64_t value = 0;  // basis points when percent, else paise

  friend bool operator==(const LineDiscount&, const LineDiscount&) = default;

  // The discount in paise of a line of that quantity (thousandths) and unit
  // price. Steps: line amount = qty x price / 1000 rounded half up; the
  // discount is amount x bp / 10000 rounded half up, or the flat value; then
  // kept within 0..amount. Passes on IntegerOverflow and the half-up
  // argument error (a negative amount or percentage).
  std::int64_t paiseFor(std::int64_t qtyMilli, std::int64_t unitPricePaise) const;
};

}  // namespace tamvio::domain::billing
