/*
 * Derives a line's cost, margin and least price from its tax result, then adds the known line
 * margins up into a bill margin. Both levels share one percentage rule, measured against cost and
 * not against sale value. Sums go through IntMath::add, and the products are formed as big
 * integers before they are divided.
 */
#include "domain/billing/margins.h"

#include "core/int_math.h"

namespace tamvio::domain::billing {

using core::BigInt;
using core::IntMath;

namespace {

std::optional<std::int64_t> marginBp(std::int64_t cost, std::int64_t margin) {
  // Also keeps a zero cost from becoming the divisor.
  if (cost <= 0) return std::nullopt;
  return IntMath::divHalfAway(IntMath::product(margin, 10000), cost);
}

}  // namespace

std::optional<std::int64_t> LineMargin::percentBp() const { return marginBp(costPaise, marginPaise); }

LineMargin LineMargin::of(tax::GstMode mode, bool pricesIncludeTax, std::int64_t qtyMilli, const tax::LineResult& line,
                          std::int64_t unitCostPaise) {
  const bool regular = mode == tax::GstMode::regular;
  LineMargin m;
  m.costPaise = IntMath::divHalfUpBig(IntMath::product(unitCostPaise, qtyMilli), 1000);
  // For a regular firm the tax in the total is not earnings, so only the taxable value counts.
  const std::int64_t saleValue = regular ? line.taxablePaise : line.totalPaise;
  m.marginPaise = IntMath::add(saleValue, -m.costPaise);
  m.minPricePaise = regular && pricesIncludeTax
                        ? IntMath::divHalfUpBig(IntMath::product(unitCostPaise, 10000 + line.taxRateBp), 10000)
                        : unitCostPaise;
  return m;
}

// Taken from the summed totals, not averaged over the lines: costs of 100 and 300 with margins of
// 50 and 10 give 60 / 400, or 1500 basis points.
std::optional<std::int64_t> BillMargin::percentBp() const { return marginBp(costPaise, marginPaise); }

BillMargin BillMargin::of(const std::vector<std::optional<LineMargin>>& lines) {
  BillMargin bill;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i]) continue;
    bill.costPaise = IntMath::add(bill.costPaise, lines[i]->costPaise);
    bill.marginPaise = IntMath::add(bill.marginPaise, lines[i]->marginPaise);
    // Positions count the skipped lines too, so they index the caller's full list.
    if (lines[i]->marginPaise < 0) bill.belowCost.push_back(i);
  }
  return bill;
}

std::string percentText(std::int64_t bp) {
  // Widened before negating, since the lowest 64-bit value has no positive counterpart.
  const BigInt magnitude = bp < 0 ? -BigInt(bp) : BigInt(bp);
  const std::int64_t tenths = IntMath::divHalfAway(magnitude, 10);
  // The sign depends on the rounded tenths, so a small loss that rounds to nothing never shows as
  // "-0%".
  const std::string sign = bp < 0 && tenths > 0 ? "-" : "";
  if (tenths % 10 == 0) return sign + std::to_string(tenths / 10) + "%";
  return sign + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "%";
}

}  // namespace tamvio::domain::billing
