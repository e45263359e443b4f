/*
 * Checks the GST arithmetic of an invoice: splitting a line into taxable value and taxes, refusing
 * bad input, summing lines and rounding the total to whole rupees. Everything goes through
 * TaxCalculator::calculate, which takes the mode, whether the sale crosses states, the lines and
 * an optional round-off switch. Amounts are integer paise, so expectations are exact and need no
 * tolerance. Single cases pin the rounding rules with worked figures, and a sweep then checks the
 * balances those rules must keep.
 */
#include "domain/tax/tax_calculator.h"

#include <gtest/gtest.h>

#include "core/int_math.h"

namespace tamvio::domain::tax {
namespace {

// Quantity is in thousandths and the rate in basis points, so line(1500, 333, 1800) is 1.5 units
// at 333 paise with 18 % tax.
LineInput line(std::int64_t qty, std::int64_t price, std::int64_t rate, bool inclusive = false,
               std::int64_t discount = 0) {
  return LineInput{.qtyMilli = qty, .unitPricePaise = price, .discountPaise = discount, .taxRateBp = rate,
                   .priceIncludesTax = inclusive};
}

// "taxable rate cgst/sgst/igst = total": one line at a glance.
std::string text(const LineResult& r) {
  return std::to_string(r.taxablePaise) + " @" + std::to_string(r.taxRateBp) + " " + std::to_string(r.cgstPaise) +
         "/" + std::to_string(r.sgstPaise) + "/" + std::to_string(r.igstPaise) + " = " + std::to_string(r.totalPaise);
}

TEST(TaxCalculator, SplitsOneLine) {
  struct Row {
    const char* label;
    GstMode mode;
    bool interState;
    LineInput input;
    const char* expected;
  };
  // Exclusive tax is added on top, with each half rounded by itself: 9 % of 1001 is 90.09, so 90
  // and 90. Inclusive tax is taken out of the gross: 12 % within 1000 is 107.14, so 107 across
  // states. Within a state that 107 gives halves of 53, and the taxable value takes the paisa left
  // over, 1000 - 106 = 894. Without GST the rate is reported as 0 and the price stays whole, even
  // when marked as including tax.
  const std::vector<Row> rows{
      {"qty x price rounds half up", GstMode::regular, false, line(1500, 333, 0), "500 @0 0/0/0 = 500"},
      {"exclusive intra: halves rounded alone", GstMode::regular, false, line(1000, 1001, 1800),
       "1001 @1800 90/90/0 = 1181"},
      {"exclusive inter", GstMode::regular, true, line(1000, 1001, 1800), "1001 @1800 0/0/180 = 1181"},
      {"inclusive intra 5%", GstMode::regular, false, line(1000, 1000, 500, true), "952 @500 24/24/0 = 1000"},
      {"inclusive intra 12%: odd paisa to taxable", GstMode::regular, false, line(1000, 1000, 1200, true),
       "894 @1200 53/53/0 = 1000"},
      {"inclusive inter 12%", GstMode::regular, true, line(1000, 1000, 1200, true), "893 @1200 0/0/107 = 1000"},
      {"composition carries no tax", GstMode::composition, false, line(1000, 1000, 1800), "1000 @0 0/0/0 = 1000"},
      {"unregistered carries no tax", GstMode::none, true, line(2000, 1000, 1800, true), "2000 @0 0/0/0 = 2000"},
      {"rate 100% is accepted", GstMode::regular, false, line(1000, 1000, 10000), "1000 @10000 500/500/0 = 2000"},
      {"discount equal to the amount", GstMode::regular, false, line(2000, 500, 1800, false, 1000),
       "0 @1800 0/0/0 = 0"},
      {"discount before tax", GstMode::regular, false, line(1000, 10000, 1800, false, 1000),
       "9000 @1800 810/810/0 = 10620"},
      {"largest line amount", GstMode::regular, true, line(1000, 100'000'000'000, 0),
       "100000000000 @0 0/0/0 = 100000000000"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    // Round-off is switched off, as only the line itself is of interest here.
    const InvoiceResult result = TaxCalculator::calculate(row.mode, row.interState, {row.input}, false);
    ASSERT_EQ(result.lines.size(), 1u);
    EXPECT_EQ(text(result.lines[0]), row.expected);
  }
}

TEST(TaxCalculator, RefusesBadLinesWithReasonAndPosition) {
  struct Row {
    LineInput bad;
    const char* reason;
  };
  // The product of the two 2^40 values is 2^80, which would wrap to 0 in 64 bits and look like a
  // harmless amount; the size check has to notice it beforehand. The cap of 100,000,000,000 paise
  // is itself accepted in the test above, and one paisa more is refused here.
  const std::vector<Row> rows{
      {line(0, 100, 0), "qty_not_positive"},
      {line(-1000, 100, 0), "qty_not_positive"},
      {line(1000, -1, 0), "negative_amount"},
      {line(1000, 100, 0, false, -1), "negative_amount"},
      {line(1000, 100, -1), "rate_out_of_range"},
      {line(1000, 100, 10001), "rate_out_of_range"},
      {line(1000, 100'000'000'001, 0), "amount_too_large"},
      {line(std::int64_t(1) << 40, std::int64_t(1) << 40, 0), "amount_too_large"},  // past 64 bits
      {line(1000, 500, 0, false, 501), "discount_exceeds_amount"},
      // The checks run in order: a zero quantity wins over a bad rate.
      {line(0, -1, 20000), "qty_not_positive"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.reason);
    try {
      // Two good lines go first, so the reported position 2 proves that lines are counted from
      // zero and that the faulty one is named.
      TaxCalculator::calculate(GstMode::regular, false, {line(1000, 100, 1800), line(1000, 100, 1800), row.bad});
      // Reached only when nothing was thrown. It is a non-fatal failure, so the remaining rows
      // still run.
      ADD_FAILURE() << "accepted";
    } catch (const InvalidTaxInput& e) {
      EXPECT_EQ(e.reason(), row.reason);
      EXPECT_EQ(e.line(), 2u);
      EXPECT_EQ(std::string(e.what()), std::string(row.reason) + " (line 2)");
    }
  }
  try {
    TaxCalculator::calculate(GstMode::regular, false, {});
    ADD_FAILURE() << "accepted";
  } catch (const InvalidTaxInput& e) {
    // With no lines there is no position to report, so the message is the bare reason without a
    // "(line n)" ending.
    EXPECT_EQ(e.reason(), "no_lines");
    EXPECT_FALSE(e.line().has_value());
    EXPECT_STREQ(e.what(), "no_lines");
  }
}

TEST(TaxCalculator, TotalsAndRoundOff) {
  // 123450 exact: rounds up by 50; 123449: down by 49.
  const auto up = TaxCalculator::calculate(GstMode::regular, false, {line(1000, 123450, 0)});
  EXPECT_EQ(up.totalPaise, 123500);
  EXPECT_EQ(up.roundOffPaise, 50);
  const auto down = TaxCalculator::calculate(GstMode::regular, false, {line(1000, 123449, 0)});
  EXPECT_EQ(down.totalPaise, 123400);
  EXPECT_EQ(down.roundOffPaise, -49);
  // With the switch off, the total keeps its odd paise and the round-off is 0.
  const auto exact = TaxCalculator::calculate(GstMode::regular, false, {line(1000, 123449, 0)}, false);
  EXPECT_EQ(exact.totalPaise, 123449);
  EXPECT_EQ(exact.roundOffPaise, 0);

  // Sums over lines, in input order.
  const auto bill = TaxCalculator::calculate(
      GstMode::regular, false, {line(1000, 1001, 1800), line(1000, 1000, 1200, true), line(3000, 250, 500)});
  ASSERT_EQ(bill.lines.size(), 3u);
  EXPECT_EQ(text(bill.lines[1]), "894 @1200 53/53/0 = 1000");
  EXPECT_EQ(bill.subtotalPaise, 1001 + 894 + 750);
  EXPECT_EQ(bill.cgstPaise, 90 + 53 + 19);
  EXPECT_EQ(bill.sgstPaise, 90 + 53 + 19);
  EXPECT_EQ(bill.igstPaise, 0);
  // The third line is 3 x 250 = 750 with 2.5 % twice, 18.75 each and rounded to 19, hence 788. The
  // exact sum is 2969, so the total of 3000 carries a round-off of 31.
  const std::int64_t exactTotal = 1181 + 1000 + 788;
  EXPECT_EQ(bill.totalPaise, 3000);
  EXPECT_EQ(bill.roundOffPaise, 3000 - exactTotal);
}

TEST(TaxCalculator, EveryLineBalancesExactly) {
  // Over a sweep of prices and rates: taxable + taxes = total, halves equal,
  // inclusive totals equal the gross, and the round-off stays within -49..+50.
  for (std::int64_t price = 1; price < 5000; price += 37) {
    for (std::int64_t rate : {0, 1, 25, 300, 500, 1200, 1800, 2800, 10000}) {
      for (bool inclusive : {false, true}) {
        for (bool inter : {false, true}) {
          const auto r = TaxCalculator::calculate(GstMode::regular, inter, {line(1250, price, rate, inclusive)});
          const LineResult& l = r.lines[0];
          ASSERT_EQ(l.taxablePaise + l.cgstPaise + l.sgstPaise + l.igstPaise, l.totalPaise);
          ASSERT_EQ(l.cgstPaise, l.sgstPaise);
          ASSERT_GE(l.taxablePaise, 0);
          if (inclusive) {
            // The gross is 1.25 units at the price, rounded half up once; taking tax out of it
            // must not move that figure.
            ASSERT_EQ(l.totalPaise, core::IntMath::divHalfUp(1250 * price, 1000));
          }
          // An ending of 1 to 49 paise is dropped and one of 50 to 99 is filled up, which makes
          // -49 and +50 the extremes.
          ASSERT_GE(r.roundOffPaise, -49);
          ASSERT_LE(r.roundOffPaise, 50);
        }
      }
    }
  }
}

TEST(TaxCalculator, RunningSumsAreRangeChecked) {
  // 90100 lines at the cap pass 2^53 - 1 in their sum: an overflow, never a wrapped total.
  const std::vector<LineInput> lines(90100, line(1000, 100'000'000'000, 0));
  EXPECT_THROW(TaxCalculator::calculate(GstMode::regular, false, lines), core::IntegerOverflow);
}

}  // namespace
}  // namespace tamvio::domain::tax
