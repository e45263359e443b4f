/*
 * Checks how the discount on one bill line becomes paise. paiseFor works out the line amount from
 * quantity and price, applies the percentage or flat value to it, and keeps the result between 0
 * and the line amount. Quantities are in thousandths, so 1000 is one unit.
 */
#include "domain/billing/line_discount.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/int_math.h"

namespace tamvio::domain::billing {
namespace {

TEST(LineDiscount, PaiseForKeepsWithinTheLine) {
  struct Row { const char* label; LineDiscount discount; std::int64_t qty, price, paise; };
  // The braces hold the percent switch and the value, in hundredths of a percent or in paise. In
  // the row with 1500, 1.5 * 333 = 499.5 becomes 500 before the discount is taken, and 120 % of a
  // line of 200 stops at 200.
  const std::vector<Row> rows{
      {"15 % of 333 is 49.95, rounds to 50", {true, 1500}, 1000, 333, 50},
      {"flat above the line is the line", {false, 500}, 1000, 333, 333},
      {"flat below 0 is 0", {false, -10}, 1000, 333, 0},
      {"flat as given", {false, 120}, 1000, 333, 120},
      {"line amount rounds half up first", {true, 10000}, 1500, 333, 500},  // 499.5 -> 500
      {"percent above 100 % is the line", {true, 12000}, 2000, 100, 200},
      {"zero quantity", {true, 1000}, 0, 999, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    EXPECT_EQ(r.discount.paiseFor(r.qty, r.price), r.paise);
  }
}

TEST(LineDiscount, PassesOnArithmeticErrors) {
  // A negative percentage raises, whereas a negative flat value counts as 0.
  EXPECT_THROW((LineDiscount{true, -100}.paiseFor(1000, 500)), std::invalid_argument);
  EXPECT_THROW((LineDiscount{false, 0}.paiseFor(core::IntMath::maxSafe, 10'000'000)), core::IntegerOverflow);
}

}  // namespace
}  // namespace tamvio::domain::billing
