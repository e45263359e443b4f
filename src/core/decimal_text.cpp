/*
 * Folds decimal digits into one integer, whole part first, then exactly `decimals` fraction
 * digits.
 */
#include "core/decimal_text.h"

namespace tamvio::core {

std::int64_t scaledDecimal(std::string_view whole, std::optional<std::string_view> fraction, int decimals) {
  std::int64_t value = 0;
  for (char c : whole) value = value * 10 + (c - '0');
  const std::string_view digits = fraction.value_or("");
  for (int i = 0; i < decimals; ++i) {
    // Fraction digits beyond `decimals` are dropped, not rounded: "285" with 2 adds 28.
    const char c = static_cast<std::size_t>(i) < digits.size() ? digits[static_cast<std::size_t>(i)] : '0';
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace tamvio::core
