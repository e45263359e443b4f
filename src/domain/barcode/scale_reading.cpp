/*
 * Turns a scanned scale label into an item code and a value, then into a quantity for a bill line.
 * read cuts the digits by the format, matches finds out whether an item's barcode is meant, and
 * qtyMilli converts the value. A reading does not remember whether its value is a weight or a
 * price, so the caller passes the kind of the same format to qtyMilli.
 */
#include "domain/barcode/scale_reading.h"

#include <algorithm>
#include <array>

#include "core/int_math.h"
#include "core/text.h"
#include "domain/barcode/ean13.h"

namespace tamvio::domain::barcode {

namespace {

std::string_view withoutLeadingZeros(std::string_view digits) {
  // For all zeros the search gives npos, which min turns into the full length: the result is
  // empty, and zeros of any length compare equal.
  digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));
  return digits;
}

bool inGrams(std::string_view unit) {
  static constexpr std::array<std::string_view, 4> grams{"g", "gm", "gram", "grams"};
  const std::string lower = core::lowerCase(unit);
  return std::find(grams.begin(), grams.end(), lower) != grams.end();
}

}  // namespace

std::optional<ScaleReading> ScaleReading::read(std::string_view barcode, const ScaleFormat& format) {
  if (!format.valid() || !barcode.starts_with(format.prefix) || !Ean13::isValid(barcode)) return std::nullopt;
  const std::size_t codeStart = format.prefix.size();
  const std::size_t valueStart = codeStart + std::size_t(format.codeDigits);
  std::int64_t value = 0;
  // With prefix 20 and five code digits, 2000042012502 gives item code 00042 and value 01250, read
  // as 1250. The check digit at index 12 is left out.
  for (char c : barcode.substr(valueStart, 12 - valueStart)) value = value * 10 + (c - '0');
  return ScaleReading{std::string(barcode.substr(codeStart, std::size_t(format.codeDigits))), value};
}

bool ScaleReading::matches(const std::optional<std::string>& barcode) const {
  // An empty barcode would otherwise equal an item code of zeros once both are stripped.
  if (!barcode || barcode->empty()) return false;
  if (!std::all_of(barcode->begin(), barcode->end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  return withoutLeadingZeros(*barcode) == withoutLeadingZeros(itemCode);
}

std::optional<std::int64_t> ScaleReading::qtyMilli(ScaleValue kind, std::int64_t sizeMilli, std::string_view itemUnit,
                                                   std::int64_t pricePaise) const {
  using core::IntMath;
  if (kind == ScaleValue::price) {
    if (pricePaise <= 0) return std::nullopt;
    return IntMath::divHalfAway(IntMath::product(value, 1000), pricePaise);
  }
  if (sizeMilli < 1) return std::nullopt;
  // At size 1000, a weight of 1250 gives 1250 thousandths, or 1,250,000 when the item is counted
  // in grams.
  return IntMath::divHalfAway(IntMath::product(value, inGrams(itemUnit) ? 1'000'000 : 1000), sizeMilli);
}

}  // namespace tamvio::domain::barcode
