/*
 * Tests two pieces of bill arithmetic on whole paise: sharing one discount over the lines of a
 * bill, and converting a price between tax-inclusive and tax-exclusive. The shares must add up to
 * the discount, capped at the sum of the positive lines. Price conversion rounds halves up and
 * reports a result that is out of range with an exception.
 */
#include "domain/billing/bill_totals.h"

#include <gtest/gtest.h>

#include <numeric>
#include <stdexcept>

#include "core/int_math.h"

namespace tamvio::domain::billing {
namespace {

using Amounts = std::vector<std::int64_t>;

TEST(BillTotals, ShareDiscountFloorsThenHandsOutLeftoverLargestFirst) {
  struct Row { const char* label; std::int64_t discount; Amounts amounts; Amounts shares; };
  // Each line first gets discount * amount / total, rounded down, then leftover paise go one each
  // to the largest lines, earlier lines first among equals. With 7 over {2, 6} the floors are 1
  // and 5, and the spare paisa goes to the 6 even though 1.75 lost the larger fraction. With 5
  // over {1, 3, 3, 9} the floors are 0, 0, 0, 2, and three paise are left for 9, 3 and 3.
  const std::vector<Row> rows{
      {"capped at the total", 100, {1, 1, 1}, {1, 1, 1}},
      {"leftover to the first of equal lines", 10, {4, 4, 4}, {4, 3, 3}},
      {"zero line gets nothing", 10, {0, 5, 5}, {0, 5, 5}},
      {"leftover to the larger line", 7, {2, 6}, {1, 6}},
      {"largest first wherever it stands", 5, {1, 3, 3, 9}, {0, 1, 1, 3}},
      {"two leftover paise, larger lines first", 2, {1, 1, 1, 1}, {1, 1, 0, 0}},
      {"negative line counts as 0", 6, {-5, 3, 3}, {0, 3, 3}},
      {"no discount", 0, {4, 4}, {0, 0}},
      {"negative discount", -3, {4, 4}, {0, 0}},
      {"no positive line", 10, {0, -1}, {0, 0}},
      {"no lines", 10, {}, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    EXPECT_EQ(BillTotals::shareDiscount(r.discount, r.amounts), r.shares);
  }
}

TEST(BillTotals, ShareDiscountKeepsEveryPaisaWithoutOverflow) {
  // Products of discount and amount far beyond 64 bits.
  const std::int64_t big = core::IntMath::maxSafe;
  const Amounts amounts{big / 3, big / 3, 7, big / 3};
  // The typed zero makes accumulate add in 64 bits; a plain 0 would add in int.
  const std::int64_t total = std::accumulate(amounts.begin(), amounts.end(), std::int64_t{0});
  // One paisa less than the total puts each floor one below its line, so three paise are left over
  // and the handing out is tested too.
  const Amounts shares = BillTotals::shareDiscount(total - 1, amounts);
  EXPECT_EQ(std::accumulate(shares.begin(), shares.end(), std::int64_t{0}), total - 1);
  for (std::size_t i = 0; i < shares.size(); ++i) EXPECT_LE(shares[i], amounts[i]);
}

TEST(BillTotals, ConvertPriceBothWays) {
  // The last argument gives the direction: true adds the tax, false takes it out, so 11800 at 18 %
  // becomes 11800 * 10000 / 11800 = 10000.
  EXPECT_EQ(BillTotals::convertPrice(11800, 1800, false), 10000);
  EXPECT_EQ(BillTotals::convertPrice(10000, 1800, true), 11800);
  EXPECT_EQ(BillTotals::convertPrice(10000, 0, true), 10000);
  // With a rate of 0 the price comes back unchanged, even a negative one; with a rate above 0 a
  // negative price is refused.
  EXPECT_EQ(BillTotals::convertPrice(-7, 0, false), -7);
  EXPECT_EQ(BillTotals::convertPrice(105, 500, false), 100);  // 100.0
  EXPECT_EQ(BillTotals::convertPrice(1, 500, true), 1);       // 1.05 rounds down
  EXPECT_EQ(BillTotals::convertPrice(10, 500, true), 11);     // 10.5 rounds up
  EXPECT_THROW(BillTotals::convertPrice(-100, 1800, true), std::invalid_argument);
  EXPECT_THROW(BillTotals::convertPrice(core::IntMath::maxSafe, 1800, true), core::IntegerOverflow);
  // The largest typed price: its product with 11800 is beyond the safe range, its result is not.
  EXPECT_EQ(BillTotals::convertPrice(99'999'999'999'999, 1800, true), 117'999'999'999'999);
  // The exact quotient is 84745762711863.559..., which rounds up.
  EXPECT_EQ(BillTotals::convertPrice(99'999'999'999'999, 1800, false), 84'745'762'711'864);
}

}  // namespace
}  // namespace tamvio::domain::billing
