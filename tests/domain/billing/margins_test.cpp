/*
 * Tests profit figures for single lines and for a whole bill. LineMargin::of takes a computed tax
 * line and a unit cost and yields cost, margin and least price; BillMargin::of adds such lines up.
 * Both offer percentBp, the margin as hundredths of a percent of cost, which percentText turns
 * into display text. A missing cost travels through as an empty optional and is not counted as
 * zero cost.
 */
#include "domain/billing/margins.h"

#include <gtest/gtest.h>

namespace tamvio::domain::billing {
namespace {

using tax::GstMode;
using tax::LineResult;

// Fills in only the three fields the margin tests set; the rest keep their defaults.
LineResult line(std::int64_t taxable, std::int64_t rate, std::int64_t total) {
  LineResult r;
  r.taxablePaise = taxable;
  r.taxRateBp = rate;
  r.totalPaise = total;
  return r;
}

TEST(LineMargin, RegularFirmEarnsOnTaxableValueOthersOnTotal) {
  const LineResult sold = line(10000, 1800, 11800);
  const LineMargin regular = LineMargin::of(GstMode::regular, false, 2500, sold, 3333);
  // The cost is 2.5 * 3333 = 8332.5, rounded to 8333. A regular firm earns on the taxable 10000,
  // leaving 1667; the composition firm below earns on the full 11800, leaving 3467.
  EXPECT_EQ(regular, (LineMargin{8333, 1667, 3333}));  // cost 8332.5 rounds up
  const LineMargin composition = LineMargin::of(GstMode::composition, true, 2500, sold, 3333);
  EXPECT_EQ(composition, (LineMargin{8333, 3467, 3333}));  // no GST added to the least price
  // A regular firm billing tax-inclusive adds the applied rate to the least price.
  EXPECT_EQ(LineMargin::of(GstMode::regular, true, 1000, sold, 1001).minPricePaise, 1181);  // 1181.18
  EXPECT_EQ(LineMargin::of(GstMode::regular, false, 1000, line(500, 0, 500), 700).marginPaise, -200);
}

// The indexes in belowCost count the empty entry as well, so they point into the list of bill
// lines: the line at -50 is number 2, not 1. A margin of exactly 0 is not below cost.
TEST(BillMargin, SkipsUnknownCostsAndListsLinesBelowCost) {
  const BillMargin bill = BillMargin::of({LineMargin{1000, 200, 0}, std::nullopt, LineMargin{500, -50, 0},
                                          LineMargin{300, 0, 0}, LineMargin{10, -1, 0}});
  EXPECT_EQ(bill.costPaise, 1810);
  EXPECT_EQ(bill.marginPaise, 149);
  EXPECT_EQ(bill.belowCost, (std::vector<std::size_t>{2, 4}));
  // 149 * 10000 / 1810; the empty entry adds nothing to either sum.
  EXPECT_EQ(bill.percentBp(), 823);  // 823.20...
  // With no known cost the sum is 0, and a percentage of that does not exist.
  EXPECT_EQ(BillMargin::of({std::nullopt}).percentBp(), std::nullopt);
}

TEST(Margins, PercentBpRoundsHalvesAwayFromZero) {
  struct Row { std::int64_t cost, margin; std::optional<std::int64_t> bp; };
  // A cost of 0 or less gives no percentage. 1 * 10000 / 20000 is 0.5 and becomes 1, with the same
  // distance on the negative side.
  const std::vector<Row> rows{
      {3, 1, 3333},    {3, 2, 6667},  {20000, 1, 1},   {20000, -1, -1},  // +-0.5 away from zero
      {60000, -1, 0},  {3, -2, -6667}, {0, 5, std::nullopt}, {-10, 5, std::nullopt},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.cost) + " " + std::to_string(r.margin));
    EXPECT_EQ((LineMargin{r.cost, r.margin, 0}.percentBp()), r.bp);
  }
}

TEST(Margins, PercentTextOneDecimal) {
  struct Row { std::int64_t bp; const char* text; };
  // Rounding to tenths comes before the sign and the decimal are written: -4 rounds to 0 and shows
  // no minus, -5 rounds to -0.1, and 99995 carries over to 1000 with no ".0".
  const std::vector<Row> rows{{1250, "12.5%"}, {1000, "10%"}, {1255, "12.6%"}, {-4, "0%"}, {-5, "-0.1%"},
                              {0, "0%"},       {-1250, "-12.5%"}, {-1000, "-10%"}, {5, "0.1%"}, {99995, "1000%"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.bp);
    EXPECT_EQ(percentText(r.bp), r.text);
  }
}

}  // namespace
}  // namespace tamvio::domain::billing
