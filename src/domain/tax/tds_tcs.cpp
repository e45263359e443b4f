/*
 * Computes whole-rupee tax amounts from a base and a rate, and reads and labels rates through
 * helpers of the same namespace.
 */
#include "domain/tax/tds_tcs.h"

#include <algorithm>

#include "core/int_math.h"
#include "domain/tax/percent_text_internal.h"
#include "domain/tax/tax_groups.h"

namespace tamvio::domain::tax {

using core::IntMath;

// A base of 1234500 paise at rate 1000 gives 123.45, rounded to 123 rupees and returned as 12300.
std::int64_t TdsTcs::amount(std::int64_t basePaise, std::int64_t rateMilliPct) {
  if (basePaise < 1 || rateMilliPct < 1) return 0;
  const std::int64_t rate = std::min(rateMilliPct, maxRateMilliPct);
  // base x rate / 100000 is the amount in paise; / 100 more gives rupees.
  const std::int64_t rupees = IntMath::divHalfUpBig(IntMath::product(basePaise, rate), 10'000'000);
  return IntMath::mul(rupees, 100);
}

std::string TdsTcs::percentLabel(std::int64_t rateMilliPct) { return TaxGroups::percent(rateMilliPct); }

std::optional<std::int64_t> TdsTcs::parsePercent(std::string_view text) {
  const auto value = internal::typedMilliPercent(text, true);
  // A typed rate above the maximum is refused, while amount lowers one to it.
  if (!value || *value <= 0 || *value > maxRateMilliPct) return std::nullopt;
  return value;
}

}  // namespace tamvio::domain::tax
