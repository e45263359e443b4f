#include "domain/billing/bill_totals.h"

#include <algorithm>
#include <numeric>

#include "core/int_math.h"

namespace tamvio::domain::billing {

using core::BigInt;
using core::IntMath;

std::vector<std::int64_t> BillTotals::shareDiscount(std::int64_t discountPaise,
                                                    const std::vector<std::int64_t>& amounts) {
  std::vector<std::int64_t> shares(amounts.size(), 0);
  BigInt total = 0;
  for (std::int64_t a : amounts) {
    if (a > 0) total += a;
  }
  if (discountPaise <= 0 || total <= 0) return shares;
  const std::int64_t discount = BigInt(discountPaise) > total ? static_cast<std::int64_t>(total) : discountPaise;

  std::int64_t given = 0;
  for (std::size_t i = 0; i < amounts.size(); ++i) {
    if (amounts[i] <= 0) continue;
    shares[i] = static_cast<std::int64_t>(BigInt(discount) * amounts[i] / total);
    given += shares[i];
  }

  std::vector<std::size_t> order(amounts.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return amounts[a] > amounts[b]; });
  std::int64_t missing = discount - given;
  // One pass always suffices (the shares are floors of a discount below the
  // total); the loop stops anyway once no line can take another paisa.
  bool gave = true;
  while (missing > 0 && gave) {
    gave = false;
    for (std::size_t i : order) {
      if (missing == 0) break;
      if (amounts[i] > 0 && shares[i] < amounts[i]) {
        ++shares[i];
        --missing;
        gave = true;
      }
    }
  }
  return shares;
}

std::int64_t BillTotals::convertPrice(std::int64_t pricePaise, std::int64_t rateBp, bool toInclusive) {
  if (rateBp == 0) return pricePaise;
  // The product is formed in 128 bits: a price that can be typed converts
  // even where price x (10000 + rate) is beyond the safe range.
  if (toInclusive) return IntMath::divHalfUpBig(IntMath::product(pricePaise, 10000 + rateBp), 10000);
  return IntMath::divHalfUpBig(IntMath::product(pricePaise, 10000), 10000 + rateBp);
}

}  // namespace tamvio::domain::billing
