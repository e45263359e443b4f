#pragma once
// TDS and TCS: tax deducted or collected at source on a bill or payment. Rates
// are thousandths of a percent (1000 = 1 %), at most 100000 (100 %); amounts
// are paise, always whole rupees.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tamvio::domain::tax {

struct TdsTcs {
  static constexpr std::int64_t maxRateMilliPct = 100000;

  // base x rate rounded half up to a whole rupee, in paise; 0 when the base or
  // the rate is below 1; a rate above 100 % counts as 100 %. IntegerOverflow
  // past the safe range.
  static std::int64_t amount(std::int64_t basePaise, std::int64_t rateMilliPct);
  // The rate as a percentage text: 1500 "1.5", 2000 "2".
  static std::string percentLabel(std::int64_t rateMilliPct);
  // A typed percentage ("2", "0.1", "2,5", up to three decimals, white space
  // around allowed) in thousandths of a percent; nothing unless it is above 0
  // and at most 100.
  static std::optional<std::int64_t> parsePercent(std::string_view text);
};

}  // namespace tamvio::domain::tax
