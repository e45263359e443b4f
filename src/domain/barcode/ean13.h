#pragma once
// EAN-13 numbers: 13 ASCII digits whose last digit is the GS1 check digit of
// the first 12. The shop's own in-store codes live in the restricted range
// that starts with 2: "2", a two-digit shop code taken from the device's
// series code, a nine-digit running number and the check digit.
//
// In-store codes of shop codes 00 to 09 begin with "20", the default
// weighing-scale prefix. A scanned code is looked up as an item barcode
// before it is read as a scale label, so a code in use on an item is never
// taken for a label.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tamvio::domain::barcode {

struct Ean13 {
  static constexpr std::int64_t maxInStoreNumber = 999'999'999;

  // The check digit (0 to 9) of 12 ASCII digits; std::invalid_argument for
  // any other text.
  static int checkDigit(std::string_view twelveDigits);
  static bool isValid(std::string_view text);
  // The in-store code of running number n under a prefix (the series code):
  // the shop code is the first character's upper-case code minus 64, kept
  // within 0 to 99 (A gives 01, a digit or an empty prefix 00).
  // std::invalid_argument for n outside 0 to maxInStoreNumber.
  static std::string inStore(std::string_view prefix, std::int64_t n);
  // The running number inside a valid in-store code of that prefix.
  static std::optional<std::int64_t> inStoreNumber(std::string_view code, std::string_view prefix);
};

}  // namespace tamvio::domain::barcode
