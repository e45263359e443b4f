#pragma once
// The additional charges a shop can add to its bills: whether charges are used
// at all, and exactly three charges after reading (the stored ones, then the
// built-in ones for the positions left, cut to three). Kept under the key
// "charges" of the transaction settings.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/billing/additional_charge.h"

namespace tamvio::domain::billing {

// One bill line as the goods value sees it: its amount after line discount
// and its tax rate.
struct ChargeBaseLine {
  std::int64_t amountPaise;
  std::int64_t rateBp;
};

struct AdditionalCharges {
  bool on = false;
  std::vector<AdditionalCharge> list;

  // Off, with "Making charges" (percent), "Packing" and "Adjustment" (amounts).
  static AdditionalCharges standard();
  // The set-up from the transaction settings text: the default when the text
  // is missing or "charges" is not an object. Raises the JSON parser's error for
  // text that is not JSON, and a type error when "list" is not an array or holds
  // something that is not an object.
  static AdditionalCharges parse(std::optional<std::string_view> settingsText);
  // {"on", "list"}.
  core::JsonObject toJson() const;
  // When on: (position from 0, charge) for every charge that is on and named.
  std::vector<std::pair<std::size_t, AdditionalCharge>> active() const;

  // The charge in paise: a percent charge is goods x basis points / 10000
  // rounded to the nearest paisa, halves away from zero, computed exactly; an
  // amount charge is the value entered. IntegerOverflow beyond the safe range.
  static std::int64_t amount(std::int64_t goodsPaise, bool percent, std::int64_t value);
  // The goods value before tax: the sum of the line amounts, each first taken
  // out of its tax when the prices include tax.
  static std::int64_t goodsBeforeTax(const std::vector<ChargeBaseLine>& lines, bool pricesIncludeTax);

  friend bool operator==(const AdditionalCharges&, const AdditionalCharges&) = default;
};

}  // namespace tamvio::domain::billing
