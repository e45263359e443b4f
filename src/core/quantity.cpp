/*
 * Formats and parses decimal quantities. Both directions stay in whole thousandths, so no binary
 * fraction can round a value.
 */
#include "core/quantity.h"

#include "core/decimal_text.h"
#include "core/regex.h"
#include "core/text.h"

namespace tamvio::core {

std::string Quantity::format(std::int64_t milli) {
  const std::int64_t whole = milli / 1000;  // truncates toward zero
  if (milli % 1000 == 0) return std::to_string(whole);
  // Negating in unsigned arithmetic also holds for the lowest 64-bit value, whose positive
  // counterpart does not fit in a signed one.
  const std::uint64_t magnitude =
      milli < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(milli) : static_cast<std::uint64_t>(milli);
  // Adding 1000 keeps leading zeros: 1005 leaves 5, which becomes "1005" and then "005".
  std::string fraction = std::to_string(1000 + magnitude % 1000).substr(1);  // three digits
  while (fraction.back() == '0') fraction.pop_back();
  // -0.5: the whole part 0 carries no sign of its own.
  return (milli < 0 && whole == 0 ? "-" : "") + std::to_string(whole) + "." + fraction;
}

std::optional<std::int64_t> Quantity::parseMilli(std::string_view text) {
  static const Regex quantity = Regex::whole(R"(([0-9]{1,9})(?:\.([0-9]{1,3}))?)");
  const std::string trimmed = trim(text);
  const auto groups = quantity.match(trimmed);
  if (!groups) return std::nullopt;
  return scaledDecimal(*(*groups)[1], (*groups)[2], 3);
}

}  // namespace tamvio::core
