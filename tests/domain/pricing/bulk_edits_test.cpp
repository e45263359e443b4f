/*
 * Exercises BulkEdits, which collects pending field changes per item id before they are sent as
 * one update. Each set call passes the new value beside the current one, and a value equal to the
 * current one removes the pending change. The remaining calls read that shared state: count,
 * changed, valueOf and updates. The static percent helpers are tested without the fixture, since
 * they need no pending state.
 */
#include "domain/pricing/bulk_edits.h"

#include <gtest/gtest.h>

#include "core/int_math.h"

namespace tamvio::domain::pricing {
namespace {

using Json = nlohmann::ordered_json;

class BulkEditsTest : public ::testing::Test {
protected:
  // GoogleTest builds a new fixture for each test, so pending changes do not leak between tests.
  BulkEdits edits;
};

TEST_F(BulkEditsTest, SetBackToCurrentWithdrawsTheChange) {
  edits.set("a", "sale_price_paise", 1200, 1000);
  edits.set("a", "brand", "Acme", nullptr);
  edits.set("b", "category", "Tea", "Snacks");
  // The count is of items, not fields: two changes on a and one on b make 2.
  EXPECT_EQ(edits.count(), 2u);
  // Restoring the price leaves a's brand change pending, so a still counts and the total stays 2.
  // It falls to 1 when the brand is withdrawn too.
  edits.set("a", "sale_price_paise", 1000, 1000);
  EXPECT_FALSE(edits.changed("a", "sale_price_paise"));
  EXPECT_EQ(edits.count(), 2u);
  edits.set("a", "brand", nullptr, nullptr);
  EXPECT_EQ(edits.count(), 1u);
  EXPECT_FALSE(edits.changed("a", "brand"));
  // Equal by value: a number read back as 1000.0 is the same price.
  edits.set("b", "category", "Snacks", "Snacks");
  edits.set("c", "sale_price_paise", 1000.0, 1000);
  EXPECT_EQ(edits.count(), 0u);
}

TEST_F(BulkEditsTest, ValueOfPrefersPendingNull) {
  // A pending null means the field is to be emptied, so it must win over the fallback Acme and not
  // be taken for no change.
  edits.set("a", "brand", nullptr, "Acme");
  EXPECT_TRUE(edits.valueOf("a", "brand", "Acme").is_null());
  EXPECT_EQ(edits.valueOf("a", "category", "Tea"), "Tea");
  EXPECT_EQ(edits.valueOf("zz", "brand", "Acme"), "Acme");
  edits.clear();
  EXPECT_EQ(edits.count(), 0u);
  EXPECT_EQ(edits.valueOf("a", "brand", "Acme"), "Acme");
}

TEST_F(BulkEditsTest, UpdatesInFirstChangeOrderEndingMrpDiscount) {
  edits.set("b", "sale_price_paise", 900, 1000);
  edits.set("a", "sale_price_paise", 500, 400);
  // The pending 700 does not reach the update: a has a current discount of 500 and its price
  // changes too, so null is sent to end the discount.
  edits.set("a", "sale_mrp_discount_bp", 700, 500);
  edits.set("c", "sale_price_paise", 100, 200);
  edits.set("d", "stock", 5000, 0);
  edits.set("b", "low_stock_milli", 2000, nullptr);
  // The map gives each item's current MRP discount. Neither b, with an empty discount, nor c,
  // absent from the map, gets a discount member. Item b stays first and gathers its later
  // low_stock_milli change, which the ordered dump makes visible.
  const Json updates = edits.updates({{"a", 500}, {"b", std::nullopt}});
  EXPECT_EQ(updates.dump(),
            R"({"b":{"sale_price_paise":900,"low_stock_milli":2000},)"
            R"("a":{"sale_price_paise":500,"sale_mrp_discount_bp":null},)"
            R"("c":{"sale_price_paise":100},"d":{"stock":5000}})");
  // The pending changes themselves are untouched.
  EXPECT_EQ(edits.valueOf("a", "sale_mrp_discount_bp", 500), 700);
}

TEST(BulkEdits, ParsePercentExactly) {
  struct Row { const char* typed; std::optional<std::int64_t> bp; };
  // Results are in hundredths of a percent, so 12.5 becomes 1250. The limits are four whole digits
  // and two decimals, and a digit is needed before the point. Ordinary and no-break spaces are
  // accepted around the sign and the percent mark.
  const std::vector<Row> rows{
      {"10", 1000},          {"+12.5 %", 1250},      {"-7.25%", -725},       {"0.05", 5},
      {" - 3 ", -300},       {".5", std::nullopt},   {"9999.99", 999999},    {"12345", std::nullopt},
      {"1.234", std::nullopt}, {"ten", std::nullopt}, {"", std::nullopt},     {"%", std::nullopt},
      {"5%%", std::nullopt}, {"\u00A0+\u00A05\u00A0%\u00A0", 500},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.typed);
    EXPECT_EQ(BulkEdits::parsePercent(r.typed), r.bp);
  }
}

TEST(BulkEdits, ByPercentRoundsHalvesAwayAndNeverGoesNegative) {
  struct Row { std::int64_t price, bp, result; };
  // For 999 at 10 percent the exact result is 1098.9, giving 1099. The halves 1.5, from 1 raised
  // and 3 lowered by 50 percent, both give 2. Results below zero become 0, as with -20000 or the
  // price -3.
  const std::vector<Row> rows{{10000, 1000, 11000}, {999, 1000, 1099}, {10000, -10000, 0}, {10000, -20000, 0},
                              {1, 5000, 2},         {3, -5000, 2},     {0, 999999, 0},     {-3, 5000, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.price) + " by " + std::to_string(r.bp));
    EXPECT_EQ(BulkEdits::byPercent(r.price, r.bp), r.result);
  }
  // A price and change within the typed ranges whose product leaves the safe range.
  EXPECT_THROW(BulkEdits::byPercent(99'999'999'999'999, 999'999), core::IntegerOverflow);
}

}  // namespace
}  // namespace tamvio::domain::pricing
