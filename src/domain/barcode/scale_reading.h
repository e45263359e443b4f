#pragma once
// What a weighing-scale label says: the item code (digits, leading zeros
// kept) and the value (the weight in grams or the price in paise, as the
// format's value kind says).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "domain/barcode/scale_format.h"

namespace tamvio::domain::barcode {

struct ScaleReading {
  std::string itemCode;
  std::int64_t value = 0;

  // The reading of a scanned code, when the format is valid, the code begins
  // with its prefix and is a valid EAN-13.
  static std::optional<ScaleReading> read(std::string_view barcode, const ScaleFormat& format);

  // Whether an item barcode of digits only has the integer value of the item
  // code (0042 matches 00042). Compared as digit texts without leading
  // zeros, so a barcode of any length is compared exactly.
  bool matches(const std::optional<std::string>& barcode) const;

  // The quantity in thousandths of the line's unit, whose size is given in
  // thousandths of the item's unit (1000 when the line is in the item's
  // unit). Price labels: value x 1000 / price; weight labels: value x 1000 /
  // size, or value x 1,000,000 / size for items counted in grams. Real
  // quotients rounded half away from zero. Nothing for a price label when the
  // price is not above zero, and for a size below 1.
  std::optional<std::int64_t> qtyMilli(ScaleValue kind, std::int64_t sizeMilli, std::string_view itemUnit,
                                       std::int64_t pricePaise) const;

  friend bool operator==(const ScaleReading&, const ScaleReading&) = default;
};

}  // namespace tamvio::domain::barcode
