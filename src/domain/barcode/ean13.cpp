/*
 * Builds, checks and takes apart 13-digit codes, and holds no state. checkDigit is the base:
 * isValid recomputes the digit from the first twelve, and inStore appends it to the twelve it has
 * formatted. inStoreNumber goes the other way, comparing a code's first three digits with those of
 * a code built by inStore for the same prefix, so building and reading share one shop code rule.
 */
#include "domain/barcode/ean13.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "core/text.h"

namespace tamvio::domain::barcode {

namespace {

bool allDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The first code point of a text and its length in bytes; U+FFFD for bytes
// that are not UTF-8.
std::pair<char32_t, std::size_t> firstCodePoint(std::string_view text) {
  // U8_NEXT reads a byte before it looks at the length, so the text must not be empty; shopCode
  // returns early for that case.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  std::int32_t length = 0;
  UChar32 c;
  U8_NEXT(bytes, length, static_cast<std::int32_t>(text.size()), c);
  return {c < 0 ? char32_t(0xFFFD) : static_cast<char32_t>(c), std::size_t(length)};
}

int shopCode(std::string_view prefix) {
  if (prefix.empty()) return 0;
  const std::string upper = core::upperCase(prefix.substr(0, firstCodePoint(prefix).second));
  // "B" is 66 and gives 2; "7" is 55, gives -9 and is raised to 0. The upper bound keeps the shop
  // code at two digits, so the body inStore formats stays at twelve.
  return int(std::clamp<std::int64_t>(std::int64_t(firstCodePoint(upper).first) - 64, 0, 99));
}

}  // namespace

int Ean13::checkDigit(std::string_view twelveDigits) {
  if (twelveDigits.size() != 12 || !allDigits(twelveDigits))
    throw std::invalid_argument("An EAN-13 check digit needs 12 digits");
  int sum = 0;
  // Indexes count from 0, so the second, fourth and later even places weigh 3. For 201000000001
  // the sum is 2 + 1 + 3 = 6 and the check digit 4.
  for (std::size_t i = 0; i < 12; ++i) sum += (twelveDigits[i] - '0') * (i % 2 == 1 ? 3 : 1);
  // The outer remainder turns 10 into 0 when the sum is a multiple of ten.
  return (10 - sum % 10) % 10;
}

bool Ean13::isValid(std::string_view text) {
  // The length and digit tests come first, so checkDigit cannot throw from here.
  return text.size() == 13 && allDigits(text) && checkDigit(text.substr(0, 12)) == text[12] - '0';
}

std::string Ean13::inStore(std::string_view prefix, std::int64_t n) {
  if (n < 0 || n > maxInStoreNumber) throw std::invalid_argument("An in-store number must be 0 to 999999999");
  char body[16];
  std::snprintf(body, sizeof body, "2%02d%09lld", shopCode(prefix), static_cast<long long>(n));
  return std::string(body) + char('0' + checkDigit(body));
}

std::optional<std::int64_t> Ean13::inStoreNumber(std::string_view code, std::string_view prefix) {
  // Validity is tested first, which guarantees the 13 digits that the cuts here and below rely on.
  if (!isValid(code) || code.substr(0, 3) != inStore(prefix, 0).substr(0, 3)) return std::nullopt;
  std::int64_t number = 0;
  for (char c : code.substr(3, 9)) number = number * 10 + (c - '0');
  return number;
}

}  // namespace tamvio::domain::barcode
