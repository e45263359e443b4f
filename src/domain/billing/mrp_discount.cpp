#include "domain/billing/mrp_discount.h"

#include <stdexcept>

#include "core/int_math.h"

namespace tamvio::domain::billing {

std::int64_t MrpDiscount::price(std::int64_t mrpPaise, std::int64_t discountBp) {
  if (mrpPaise < 0 || discountBp < 0 || discountBp > 10000) {
    throw std::invalid_argument("MRP or discount out of range");
  }
  // (2 x MRP x (10000 - d) + 10000) div 20000, formed in 128 bits so that no
  // MRP can wrap; the result never exceeds the MRP.
  const core::BigInt n = core::BigInt(2) * mrpPaise * (10000 - discountBp) + 10000;
  return static_cast<std::int64_t>(n / 20000);
}

}  // namespace tamvio::domain::billing
