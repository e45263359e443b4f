/*
 * Checks the TDS and TCS helpers: the amount for a base and a rate, and the reading and showing of
 * percentages. Bases are in paise and rates in thousandths of a percent.
 */
#include "domain/tax/tds_tcs.h"

#include <gtest/gtest.h>

#include "core/int_math.h"

namespace tamvio::domain::tax {
namespace {

TEST(TdsTcs, AmountIsWholeRupeesRoundedHalfUp) {
  struct Row { const char* label; std::int64_t base; std::int64_t rate; std::int64_t paise; };
  // 1 % of 12345 is 123.45 paise, which is 1.23 rupees and becomes 100 paise. A negative base
  // gives 0, not a negative amount.
  const std::vector<Row> rows{
      {"1 % of 123.45", 12345, 1000, 100},
      {"0.1 % of 1 lakh", 10000000, 100, 10000},
      {"1.5 rupees rounds up", 15000, 1000, 200},
      {"1.49 rupees rounds down", 14900, 1000, 100},
      {"rate above 100 % counts as 100 %", 5000, 250000, 5000},
      {"base 0", 0, 1000, 0},
      {"rate 0", 5000, 0, 0},
      {"negative base", -5000, 1000, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    EXPECT_EQ(TdsTcs::amount(r.base, r.rate), r.paise);
  }
  EXPECT_THROW(TdsTcs::amount(core::IntMath::maxSafe, 100000), core::IntegerOverflow);
}

TEST(TdsTcs, ParsePercentReadsDigitsExactly) {
  struct Row { const char* text; std::optional<std::int64_t> value; };
  // Point and comma both work as the decimal mark. Zero is refused in any spelling, as is a digit
  // outside 0 to 9, such as the Arabic-Indic one in the last row.
  const std::vector<Row> rows{
      {"0", std::nullopt},         {"100", 100000},        {"100.001", std::nullopt}, {"2,5", 2500},
      {" 1.5 ", 1500},             {"0.285", 285},         {"0.001", 1},              {"\u00A02\u3000", 2000},
      {"1.2345", std::nullopt},    {"1000", std::nullopt}, {"-1", std::nullopt},      {"", std::nullopt},
      {"1.", std::nullopt},        {"abc", std::nullopt},  {"0.000", std::nullopt},   {"٣", std::nullopt},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(TdsTcs::parsePercent(r.text), r.value);
  }
  EXPECT_EQ(TdsTcs::percentLabel(1500), "1.5");
  EXPECT_EQ(TdsTcs::percentLabel(2000), "2");
}

}  // namespace
}  // namespace tamvio::domain::tax
