#include "domain/tax/tds_tcs.h"

#include <algorithm>

#include "core/decimal_text.h"
#include "core/int_math.h"
#include "core/regex.h"
#include "domain/tax/tax_groups.h"

namespace tamvio::domain::tax {

using core::IntMath;

std::int64_t TdsTcs::amount(std::int64_t basePaise, std::int64_t rateMilliPct) {
  if (basePaise < 1 || rateMilliPct < 1) return 0;
  const std::int64_t rate = std::min(rateMilliPct, maxRateMilliPct);
  // base x rate / 100000 is the amount in paise; / 100 more gives rupees.
  const std::int64_t rupees = IntMath::divHalfUpBig(IntMath::product(basePaise, rate), 10'000'000);
  return IntMath::mul(rupees, 100);
}

std::string TdsTcs::percentLabel(std::int64_t rateMilliPct) { return TaxGroups::percent(rateMilliPct); }

std::optional<std::int64_t> TdsTcs::parsePercent(std::string_view text) {
  // Unicode white space spelled out: the regex's own \s is ASCII only.
  static const core::Regex pattern = core::Regex::whole(
      R"([\s\x{85}\x{A0}\x{1680}\x{2000}-\x{200A}\x{2028}\x{2029}\x{202F}\x{205F}\x{3000}\x{FEFF}]*)"
      R"(([0-9]{1,3})(?:[.,]([0-9]{1,3}))?)"
      R"([\s\x{85}\x{A0}\x{1680}\x{2000}-\x{200A}\x{2028}\x{2029}\x{202F}\x{205F}\x{3000}\x{FEFF}]*)");
  const auto groups = pattern.match(text);
  if (!groups) return std::nullopt;
  const std::int64_t value = core::scaledDecimal(*(*groups)[1], (*groups)[2], 3);
  if (value <= 0 || value > maxRateMilliPct) return std::nullopt;
  return value;
}

}  // namespace tamvio::domain::tax
