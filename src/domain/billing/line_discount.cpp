/*
 * Works out the discount from the line amount already rounded to paise: 1500 thousandths at 333
 * paise make 500, and 1250 basis points of that give 63.
 */
#include "domain/billing/line_discount.h"

#include <algorithm>

#include "core/int_math.h"

namespace tamvio::domain::billing {

using core::IntMath;

std::int64_t LineDiscount::paiseFor(std::int64_t qtyMilli, std::int64_t unitPricePaise) const {
  const std::int64_t amount = IntMath::divHalfUpBig(IntMath::product(qtyMilli, unitPricePaise), 1000);
  const std::int64_t discount = percent ? IntMath::divHalfUpBig(IntMath::product(amount, value), 10000) : value;
  // A negative amount has already raised above, so the upper bound is never below 0, as std::clamp
  // requires. A flat 700 on a 500 line becomes 500.
  return std::clamp<std::int64_t>(discount, 0, amount);
}

}  // namespace tamvio::domain::billing
