/*
 * Does arithmetic on whole paise and writes and reads rupee texts. Sums and differences pass
 * through IntMath, which refuses results outside the safe range. Writing splits the magnitude into
 * rupees and paise and groups the rupees; reading strips commas and rupee signs before matching
 * what is left.
 */
#include "core/money.h"

#include <string>

#include "core/decimal_text.h"
#include "core/int_math.h"
#include "core/regex.h"
#include "core/text.h"

namespace tamvio::core {

Money Money::operator+(Money other) const { return Money(IntMath::add(paise_, other.paise_)); }

Money Money::operator-(Money other) const {
  // Subtracting in 128 bits cannot wrap before the range check sees the result.
  return Money(IntMath::checked(BigInt(paise_) - other.paise_));
}

std::string groupIndian(std::uint64_t whole) {
  const std::string digits = std::to_string(whole);
  if (digits.size() <= 3) return digits;
  const std::string lastThree = digits.substr(digits.size() - 3);
  const std::string head = digits.substr(0, digits.size() - 3);
  std::string out;
  // The head is grouped in pairs from the right; a lone leading digit stands alone.
  const std::size_t first = head.size() % 2 == 0 ? 2 : 1;
  // For 1234567 the head is "1234": "12", then ",34", then ",567" give 12,34,567.
  out += head.substr(0, first);
  for (std::size_t i = first; i < head.size(); i += 2) {
    out += ',';
    out += head.substr(i, 2);
  }
  return out + ',' + lastThree;
}

std::string Money::format(bool compact) const {
  // The magnitude of INT64_MIN does not fit an int64_t; it does fit uint64_t.
  const std::uint64_t magnitude =
      paise_ < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(paise_) : static_cast<std::uint64_t>(paise_);
  const std::uint64_t rupees = magnitude / 100;
  const unsigned part = static_cast<unsigned>(magnitude % 100);
  std::string text = paise_ < 0 ? "-₹" : "₹";
  text += groupIndian(rupees);
  if (!(compact && part == 0)) {
    text += '.';
    // Both digits are written, so 5 paise reads ".05".
    text += static_cast<char>('0' + part / 10);
    text += static_cast<char>('0' + part % 10);
  }
  return text;
}

std::optional<std::int64_t> Money::parsePaise(std::string_view text) {
  // Twelve rupee digits keep a match below 10^14 paise, well inside the safe range.
  static const Regex amount = Regex::whole(R"(([0-9]{1,12})(?:\.([0-9]{1,2}))?)");
  std::string cleaned;
  cleaned.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == ',') {
      ++i;
    } else if (text.substr(i, 3) == "₹") {
      // The rupee sign takes three bytes in UTF-8.
      i += 3;
    } else {
      cleaned += text[i++];
    }
  }
  // Trimming comes after the sign is removed, so the space in "₹ 99" goes too.
  const std::string trimmed = trim(cleaned);
  const auto groups = amount.match(trimmed);
  if (!groups) return std::nullopt;
  return scaledDecimal(*(*groups)[1], (*groups)[2], 2);
}

}  // namespace tamvio::core
