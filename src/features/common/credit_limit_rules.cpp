/*
 * Turns a balance and an optional limit, both in paise, into the line to show.
 */
#include "features/common/credit_limit_rules.h"

#include <algorithm>

#include "core/money.h"
#include "l10n/areas/common.h"

namespace tamvio::features {

std::optional<CreditLimitLine> creditLimitLine(const l10n::CommonTexts& texts, std::int64_t balancePaise,
                                               std::optional<std::int64_t> limitPaise) {
  if (!limitPaise) return std::nullopt;
  // Only the wording uses this floor: a balance of -30000 reads as zero owed, and the comparison
  // below takes the raw balance.
  const std::int64_t used = std::max<std::int64_t>(balancePaise, 0);
  return CreditLimitLine{texts.creditLimitUsed(core::Money(used).format(), core::Money(*limitPaise).format()),
                         balancePaise > *limitPaise};
}

}  // namespace tamvio::features
