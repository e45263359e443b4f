/*
 * Checks the conversion between integer amounts and the texts people see or type: money in paise,
 * quantities in thousandths. The arithmetic below them is tested too, where a result outside plus
 * or minus maxSafe must raise IntegerOverflow rather than wrap. Formatting accepts the whole
 * 64-bit range, while parsing returns an empty optional for a text it refuses.
 */
#include "core/money.h"

#include <gtest/gtest.h>

#include "core/int_math.h"
#include "core/quantity.h"

namespace tamvio::core {
namespace {

TEST(Money, FormatsRupeeTexts) {
  struct Row {
    std::int64_t paise;
    bool compact;
    const char* text;
  };
  // Grouping is Indian: three digits at the end, then pairs, so 1000000000 paise reads
  // 1,00,00,000.00. Compact form drops the paise only when they are zero. INT64_MIN has no
  // positive counterpart in 64 bits, so its magnitude can't be had by simply negating it.
  const std::vector<Row> rows{
      {0, false, "₹0.00"},
      {5, false, "₹0.05"},
      {-5, false, "-₹0.05"},
      {12345678, false, "₹1,23,456.78"},
      {-5050, false, "-₹50.50"},
      {99999, false, "₹999.99"},
      {100000, false, "₹1,000.00"},
      {1000000000, false, "₹1,00,00,000.00"},
      {IntMath::maxSafe, false, "₹9,00,71,99,25,47,409.91"},
      {150000, true, "₹1,500"},
      {150050, true, "₹1,500.50"},
      {0, true, "₹0"},
      {-150000, true, "-₹1,500"},
      {INT64_MIN, false, "-₹92,23,37,20,36,85,47,758.08"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.paise);
    EXPECT_EQ(Money(row.paise).format(row.compact), row.text);
  }
  EXPECT_EQ(Money(12345678).toString(), "₹1,23,456.78");
}

TEST(Money, ParsesTypedAmounts) {
  struct Row {
    const char* text;
    std::optional<std::int64_t> paise;
  };
  // The rupee sign, commas and outer spaces are ignored. At most twelve whole digits and two
  // decimals are accepted, a point needs digits on both sides, and signs are refused. One decimal
  // means tens of paise: 120.5 is 12050.
  const std::vector<Row> rows{
      {"120", 12000},
      {"120.50", 12050},
      {"120.5", 12050},
      {"0.05", 5},
      {" ₹ 1,250.5 ", 125050},
      {"₹1,23,456.78", 12345678},
      {"\u00a0 99\t", 9900},  // no-break space around
      {"999999999999.99", 99999999999999},
      {"007", 700},
      {"12.", std::nullopt},
      {".5", std::nullopt},
      {"1.234", std::nullopt},
      {"-50", std::nullopt},
      {"+50", std::nullopt},
      {"1000000000000", std::nullopt},  // thirteen whole digits
      {"", std::nullopt},
      {"₹", std::nullopt},
      {"12 34", std::nullopt},
      {"١٢", std::nullopt},  // digits of another script are not amounts
      {"1e3", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(Money::parsePaise(row.text), row.paise);
  }
}

TEST(Money, ArithmeticStaysExactAndInRange) {
  EXPECT_EQ(Money(150) + Money(-200), Money(-50));
  EXPECT_EQ(Money(150) - Money(200), Money(-50));
  EXPECT_EQ(Money(IntMath::maxSafe - 1) + Money(1), Money(IntMath::maxSafe));
  // The limit is maxSafe, far below the 64-bit maximum, so this sum would fit the integer and
  // still has to be refused.
  EXPECT_THROW(Money(IntMath::maxSafe) + Money(1), IntegerOverflow);
  EXPECT_THROW(Money(-IntMath::maxSafe) - Money(1), IntegerOverflow);
}

TEST(Quantity, FormatsThousandths) {
  // Trailing zeros go, leading ones in the fraction stay: 1005 is 1.005. For -500 the whole part
  // is 0 and carries no sign, so the minus has to come from the full value.
  const std::vector<std::pair<std::int64_t, const char*>> rows{
      {3000, "3"}, {-2000, "-2"}, {0, "0"},       {2500, "2.5"},    {1005, "1.005"},
      {120, "0.12"}, {-2500, "-2.5"}, {-500, "-0.5"}, {-5, "-0.005"}, {1234567000, "1234567"},
  };
  for (const auto& [milli, text] : rows) {
    SCOPED_TRACE(milli);
    EXPECT_EQ(Quantity::format(milli), text);
  }
}

TEST(Quantity, ParsesTypedQuantities) {
  // Stricter than money: commas are refused, since 2,5 could mean a decimal. Nine whole digits and
  // three decimals are the limit.
  const std::vector<std::pair<const char*, std::optional<std::int64_t>>> rows{
      {"2.5", 2500},         {" 3 ", 3000},        {"007.25", 7250},     {"0.001", 1},
      {"999999999.999", 999999999999},             {"2,5", std::nullopt}, {"1.2345", std::nullopt},
      {"-1", std::nullopt},  {"1000000000", std::nullopt},                {"", std::nullopt},
      {"1,000", std::nullopt},
  };
  for (const auto& [text, milli] : rows) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Quantity::parseMilli(text), milli);
  }
}

TEST(IntMath, ProductsAreCheckedAgainstTheSafeRange) {
  EXPECT_EQ(IntMath::mul(IntMath::maxSafe, 1), IntMath::maxSafe);
  EXPECT_EQ(IntMath::mul(-IntMath::maxSafe, 1), -IntMath::maxSafe);
  EXPECT_THROW(IntMath::mul(std::int64_t(1) << 27, std::int64_t(1) << 27), IntegerOverflow);  // 2^54
  // Multiplying by one changes nothing, which shows that the result itself is checked.
  EXPECT_THROW(IntMath::mul(IntMath::maxSafe + 1, 1), IntegerOverflow);
  // A product past 2^63 does not wrap into the range.
  EXPECT_THROW(IntMath::mul(std::int64_t(1) << 32, std::int64_t(1) << 32), IntegerOverflow);
  // The wide product has no range check, so it can serve as a numerator whose quotient fits again.
  EXPECT_EQ(IntMath::product(std::int64_t(1) << 40, std::int64_t(1) << 40), BigInt(1) << 80);
  try {
    IntMath::mul(IntMath::maxSafe, 2);
    FAIL();
  } catch (const IntegerOverflow& e) {
    EXPECT_EQ(e.reason(), "integer_overflow");
    EXPECT_STREQ(e.what(), "integer_overflow");
  }
}

TEST(IntMath, DividesRoundingHalfUp) {
  struct Row {
    std::int64_t n, d, q;
  };
  // Exact halves go up: 25/10 gives 3 and 10000/20000 gives 1, while 9990/20000 is just under a
  // half and gives 0.
  const std::vector<Row> rows{{5, 10, 1},  {15, 10, 2}, {25, 10, 3}, {4, 10, 0},   {0, 7, 0},
                              {14, 10, 1}, {1, 1, 1},   {1, 3, 0},   {2, 3, 1},    {9990, 20000, 0},
                              {10000, 20000, 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.n) + "/" + std::to_string(row.d));
    EXPECT_EQ(IntMath::divHalfUp(row.n, row.d), row.q);
  }
  // A numerator far past 64 bits still divides exactly; only the quotient is range-checked.
  EXPECT_EQ(IntMath::divHalfUpBig(BigInt(IntMath::maxSafe) * 1000 + 499, 1000), IntMath::maxSafe);
  // 499 thousandths stay below the half and give maxSafe; 500 round up to maxSafe + 1, which is
  // out of range. The check must therefore come after rounding.
  EXPECT_THROW(IntMath::divHalfUpBig(BigInt(IntMath::maxSafe) * 1000 + 500, 1000), IntegerOverflow);
  // 2^110 / 2^62 is 2^48 with a remainder of 1, far below half, so it rounds down.
  EXPECT_EQ(IntMath::divHalfUpBig((BigInt(1) << 110) + 1, std::int64_t(1) << 62), std::int64_t(1) << 48);
}

TEST(IntMath, RefusesBadDivisions) {
  for (auto [n, d] : std::vector<std::pair<std::int64_t, std::int64_t>>{{1, 0}, {-1, 2}, {1, -3}}) {
    try {
      IntMath::divHalfUp(n, d);
      // Records the failure without leaving the test, so the remaining pairs still run.
      ADD_FAILURE() << n << "/" << d;
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "divHalfUp needs numerator >= 0 and denominator > 0");
    }
  }
  // A quotient outside the safe range is an overflow, not a wrapped number.
  EXPECT_THROW(IntMath::divHalfUpBig(BigInt(1) << 100, 3), IntegerOverflow);
}

TEST(IntMath, RoundsToTheRupee) {
  // The amount and the result are both in paise: 123.49 rupees become 123, and 123.50 become 124.
  // Negative amounts are refused.
  EXPECT_EQ(IntMath::roundToRupee(12349), 12300);
  EXPECT_EQ(IntMath::roundToRupee(12350), 12400);
  EXPECT_EQ(IntMath::roundToRupee(0), 0);
  EXPECT_EQ(IntMath::roundToRupee(50), 100);
  EXPECT_THROW(IntMath::roundToRupee(-1), std::invalid_argument);
}

}  // namespace
}  // namespace tamvio::core
