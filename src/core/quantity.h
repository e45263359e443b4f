#pragma once
// Quantities are whole numbers of thousandths ("milli") of the unit they are
// counted in: 1000 is one unit, 2500 two and a half. This is their text form.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tamvio::core {

struct Quantity {
  // "3", "2.5", "1.005", "0.12", "-0.5": no grouping, trailing zeros dropped.
  static std::string format(std::int64_t milli);
  // The thousandths of a typed quantity (up to nine whole digits and three
  // decimals, no sign, no separators), or nothing.
  static std::optional<std::int64_t> parseMilli(std::string_view text);
};

}  // namespace tamvio::core
