/*
 * Converts a quantity to the stock unit in integer arithmetic and reports unusable arguments
 * through an exception that keeps their name and value.
 */
#include "domain/units/unit_conversion.h"

#include "core/int_math.h"

namespace tamvio::domain::units {

UnitArgumentError::UnitArgumentError(std::string argument, std::int64_t value, const std::string& message)
    : std::invalid_argument("Invalid argument (" + argument + "): " + message + ": " + std::to_string(value)),
      argument_(std::move(argument)),
      value_(value),
      message_(message) {}

std::int64_t UnitConversion::stockQty(std::int64_t qtyMilli, std::int64_t sizeMilli) {
  if (sizeMilli < 1 || sizeMilli > maxSizeMilli) throw UnitArgumentError("sizeMilli", sizeMilli, "out of range");
  if (sizeMilli == 1000) return qtyMilli;
  // The magnitude in 128 bits: |INT64_MIN| does not fit in 64.
  const core::BigInt m = qtyMilli < 0 ? -core::BigInt(qtyMilli) : core::BigInt(qtyMilli);
  // Dividing the limit by the size tests the product before it is formed.
  if (m > (core::IntMath::maxSafe - 500) / sizeMilli) {
    throw UnitArgumentError("qtyMilli", qtyMilli, "too large for this unit");
  }
  // Rounding the magnitude sends halves away from zero: -1500 at size 1 gives (1500 + 500) / 1000
  // = 2, returned as -2.
  const auto r = static_cast<std::int64_t>((m * sizeMilli + 500) / 1000);
  return qtyMilli < 0 ? -r : r;
}

}  // namespace tamvio::domain::units
