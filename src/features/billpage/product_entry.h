#pragma once
// What the product cell of a bill row reads from its text: a quantity typed
// in front of the name ("3*sugar" is three of sugar), and what a row without
// a product keeps of it.
#include <cstdint>
#include <string>
#include <string_view>

namespace tamvio::features::billpage {

struct BillRow;

struct QuantityAndName {
  std::int64_t qtyMilli = 1000;  // thousandths of the unit
  std::string name;

  friend bool operator==(const QuantityAndName&, const QuantityAndName&) = default;
};

// White space, a number (digits, optionally a point and one to three digits),
// white space, "*" and the trimmed name (no line break in it); white space and
// line breaks are those of core/text.h, as for every typed name. A
// quantity of 0 counts as 1. Any other text, or a number too large for a
// quantity, is one of the whole trimmed text.
QuantityAndName parseQuantity(std::string_view text);

// The product cell's text changed as the user types: the row keeps the text;
// a row holding another product than the text names drops it; a row without
// a product takes the name without the quantity prefix and, when a prefix is
// typed, that quantity (the quantity cell's text follows).
void typeProductText(BillRow& row, std::string_view text);

// Enter found no product for the text: the row becomes one of a free name
// (no product, tax rate 0) with the name and any prefixed quantity of the text.
void takeFreeName(BillRow& row, std::string_view text);

}  // namespace tamvio::features::billpage
