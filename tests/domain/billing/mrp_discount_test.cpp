/*
 * Tests the selling price worked out from a printed maximum price and a discount in hundredths of
 * a percent. Both inputs have inclusive limits, and values beyond them raise an exception with a
 * set message.
 */
#include "domain/billing/mrp_discount.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tamvio::domain::billing {
namespace {

TEST(MrpDiscount, PriceRoundsHalfUp) {
  EXPECT_EQ(MrpDiscount::price(999, 1000), 899);  // 899.1
  EXPECT_EQ(MrpDiscount::price(999, 10000), 0);
  EXPECT_EQ(MrpDiscount::price(999, 0), 999);
  // The price is what gets rounded, not the discount: rounding the discount of 2.5 up to 3 would
  // leave 2.
  EXPECT_EQ(MrpDiscount::price(5, 5000), 3);  // 2.5 rounds up
  EXPECT_EQ(MrpDiscount::price(0, 2500), 0);
  // Large MRPs do not wrap.
  EXPECT_EQ(MrpDiscount::price(4'000'000'000'000'000, 5000), 2'000'000'000'000'000);
}

TEST(MrpDiscount, RefusesOutOfRange) {
  // One step past each limit: a discount above 100 %, a discount below 0, and a negative price.
  for (auto [mrp, bp] : std::vector<std::pair<std::int64_t, std::int64_t>>{{999, 10001}, {999, -1}, {-1, 0}}) {
    SCOPED_TRACE(std::to_string(mrp) + " " + std::to_string(bp));
    try {
      MrpDiscount::price(mrp, bp);
      // Reached only if no exception came. The try block stands in place of EXPECT_THROW because
      // the message is compared too.
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "MRP or discount out of range");
    }
  }
}

}  // namespace
}  // namespace tamvio::domain::billing
