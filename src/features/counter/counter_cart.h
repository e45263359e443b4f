#pragma once
// What the product entry of the bill page reads from a quantity typed in
// front of an item name: "3*sugar" is three of sugar.
#include <cstdint>
#include <string>
#include <string_view>

namespace tamvio::features {

struct QuantityAndName {
  std::int64_t qtyMilli = 1000;  // thousandths of the unit
  std::string name;

  friend bool operator==(const QuantityAndName&, const QuantityAndName&) = default;
};

// White space, a number (digits, optionally a point and one to three digits),
// white space, "*", white space and the name (no line break in it). A
// quantity of 0 counts as 1. Any other text, or a number too large for a
// quantity, is one of the whole trimmed text.
QuantityAndName parseQuantity(std::string_view text);

}  // namespace tamvio::features
