#pragma once
// The sale price that follows from an MRP and a discount on it.
#include <cstdint>

namespace tamvio::domain::billing {

struct MrpDiscount {
  // MRP x (10000 - discount) / 10000, rounded half up. Throws
  // std::invalid_argument "MRP or discount out of range" unless the MRP is 0
  // or more and the discount 0 to 10000 basis points.
  static std::int64_t price(std::int64_t mrpPaise, std::int64_t discountBp);
};

}  // namespace tamvio::domain::billing
