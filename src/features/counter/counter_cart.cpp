/*
 * Splits a typed line such as "2.5 * sugar" into a quantity in thousandths, here 2500, and the
 * name after the star. Parsing goes strictly left to right, and any mismatch returns the whole
 * trimmed text with a quantity of 1000, that is one unit.
 */
#include "features/counter/counter_cart.h"

#include <limits>

#include "core/text.h"

namespace tamvio::features {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

void skipSpace(std::string_view text, std::size_t& at) {
  while (at < text.size() && isSpace(text[at])) ++at;
}

// Adds one digit to a count of thousandths; false when it would overflow.
bool addDigit(std::int64_t& value, char digit, std::int64_t weight) {
  const std::int64_t part = (digit - '0') * weight;
  // Tests before multiplying, because signed overflow is undefined.
  if (value > (std::numeric_limits<std::int64_t>::max() - part) / 10) return false;
  value = value * 10 + part;
  return true;
}

}  // namespace

QuantityAndName parseQuantity(std::string_view text) {
  const QuantityAndName whole{1000, core::trim(text)};
  std::size_t at = 0;
  skipSpace(text, at);
  if (at == text.size() || !isDigit(text[at])) return whole;
  // The integer part in units, then up to three decimals: the value in
  // thousandths is exact, so there is nothing to round.
  std::int64_t units = 0;
  while (at < text.size() && isDigit(text[at])) {
    if (!addDigit(units, text[at], 1)) return whole;
    ++at;
  }
  if (units > std::numeric_limits<std::int64_t>::max() / 1000) return whole;
  std::int64_t qty = units * 1000;
  if (at < text.size() && text[at] == '.') {
    ++at;
    int decimals = 0;
    // Reads up to a fourth decimal only to notice that there are too many: "1.2345*tea" stays a
    // plain name.
    while (at < text.size() && isDigit(text[at]) && decimals < 4) {
      ++decimals;
      ++at;
    }
    if (decimals == 0 || decimals > 3) return whole;
    static constexpr std::int64_t weights[] = {100, 10, 1};
    std::int64_t fraction = 0;
    // Steps back over the digits just read; "2.5" gives 5 * 100 = 500.
    for (int i = 0; i < decimals; ++i) fraction += (text[at - decimals + i] - '0') * weights[i];
    // Whole units may reach 9223372036854775000, which leaves room for a fraction of 807 at most.
    if (qty > std::numeric_limits<std::int64_t>::max() - fraction) return whole;
    qty += fraction;
  }
  skipSpace(text, at);
  if (at == text.size() || text[at] != '*') return whole;
  ++at;
  const std::string_view rest = text.substr(at);
  if (rest.find_first_of("\r\n") != std::string_view::npos) return whole;
  // A typed zero counts as one, so "0*tea" gives 1000.
  return QuantityAndName{qty == 0 ? 1000 : qty, core::trim(rest)};
}

}  // namespace tamvio::features
