// The sums and bookkeeping of the party prices page, without widgets.
#include <gtest/gtest.h>

#include "features/pricing/party_prices_rules.h"

namespace tamvio::features::pricing {
namespace {

namespace repo = data::repositories;

// Checks the page's arithmetic on plain data: reading a percent, applying it to a universal price,
// and turning edits into the prices to save. Each PriceDraft call returns the next draft, and
// changes sets that draft against the storedPaise of the rows, so an edit equal to the saved price
// drops out. The shared pair of rows covers both starting points, one with a saved price and one
// without. Prices are whole paise and percents are hundredths of a percent.
std::vector<PriceRow> twoProducts() {
  return {{.key = "i1", .name = "Tea", .universalPaise = 10000, .includesTax = true, .storedPaise = 9000},
          {.key = "i2", .name = "Sugar", .universalPaise = 4550, .includesTax = false, .storedPaise = std::nullopt}};
}

TEST(PartyPricesRulesTest, APercentReadsSignedWithUpToTwoDecimals) {
  // An empty result means the text is refused. -100 is the lowest percent taken, giving a price of
  // 0; anything below it would make the price negative.
  struct Case {
    const char* text;
    std::optional<std::int64_t> hundredths;
  } cases[] = {{"-5", -500},  {"+2.5", 250}, {" 10 ", 1000}, {"0", 0},        {"-100", -10000},
               {"-101", {}}, {"abc", {}},   {"", {}},       {"5.555", {}},   {"--5", {}}};
  for (const Case& c : cases) EXPECT_EQ(percentHundredths(c.text), c.hundredths) << c.text;
}

TEST(PartyPricesRulesTest, APercentMovesTheUniversalPriceToTheNearestPaisa) {
  EXPECT_EQ(percentOf(10000, -500), 9500);
  EXPECT_EQ(percentOf(4550, 1000), 5005);
  // 333 x (10000 - 5000) / 10000 = 166.5, the one case here that needs rounding.
  EXPECT_EQ(percentOf(333, -5000), 167) << "166.5 rounds away from nothing";
  EXPECT_EQ(percentOf(10000, -10000), 0);
}

TEST(PartyPricesRulesTest, APercentSetsOnlyTheTickedRowsAndAPriceBackAtTheSavedOneIsNoChange) {
  const auto rows = twoProducts();
  PriceDraft draft = PriceDraft().withPercent(rows, {"i2"}, 1000);
  EXPECT_EQ(draft.shown(rows[0]), 9000) << "not ticked: the saved price stands";
  EXPECT_EQ(draft.shown(rows[1]), 5005);
  // PricesBy::customer says the row keys are item ids, so the last argument is the party written
  // into each change.
  const auto changes = draft.changes(rows, PricesBy::customer, "p1");
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].partyId, "p1");
  EXPECT_EQ(changes[0].itemId, "i2");
  EXPECT_EQ(changes[0].pricePaise, 5005);
  EXPECT_FALSE(changes[0].includesTax) << "as the item's sale price is";

  // -10 % of 100 is the saved 90: nothing left to save for that row.
  draft = PriceDraft().withPercent(rows, {"i1"}, -1000);
  EXPECT_TRUE(draft.changes(rows, PricesBy::customer, "p1").empty());
}

TEST(PartyPricesRulesTest, TypingSetsClearsOrRefusesAPrice) {
  const auto rows = twoProducts();
  bool read = false;
  PriceDraft draft = PriceDraft().typed(rows[0], "", &read);
  EXPECT_TRUE(read);
  EXPECT_EQ(draft.shown(rows[0]), std::nullopt) << "a blank box clears the own price";
  auto changes = draft.changes(rows, PricesBy::customer, "p1");
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].pricePaise, std::nullopt);

  // i2 never had a saved price, so the empty value is its old state, not a clearing. The draft
  // still carries the blank for i1 until "90", read as 9000 paise, replaces it.
  draft = draft.typed(rows[1], "12x", &read);
  EXPECT_FALSE(read);
  EXPECT_EQ(draft.shown(rows[1]), std::nullopt) << "an unreadable text changes nothing";
  draft = draft.typed(rows[0], "90", &read);
  EXPECT_TRUE(draft.changes(rows, PricesBy::customer, "p1").empty()) << "typed back to the saved price";
}

TEST(PartyPricesRulesTest, ByProductTheRowsAreCustomersAndTheChangesNameTheChosenProduct) {
  const PricedItem tea{.id = "i1", .name = "Tea", .salePricePaise = 10000, .includesTax = true};
  repo::PartyItemPrice own;
  own.party.id = "p7";
  own.party.name = "Hotel Sagar";
  own.pricePaise = 9200;
  const auto rows = rowsOfProduct(tea, {own});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].key, "p7");
  EXPECT_EQ(rows[0].universalPaise, 10000);
  // Here the keys are party ids and the last argument is the item, the reverse of the customer
  // view.
  const auto changes = PriceDraft().typed(rows[0], "95").changes(rows, PricesBy::product, "i1");
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].partyId, "p7");
  EXPECT_EQ(changes[0].itemId, "i1");
  EXPECT_EQ(changes[0].pricePaise, 9500);
}

TEST(PartyPricesRulesTest, ThePreviewCountsDistinctCustomersAndTheImportTakesEachItemsTaxChoice) {
  domain::pricing::PartyPriceSheet sheet;
  sheet.prices = {{"p1", "i1", 100}, {"p1", "i2", 200}, {"p2", "i1", std::nullopt}};
  sheet.problems = {{4, domain::pricing::PriceRowProblem::badPrice}};
  const auto preview = previewOf(sheet);
  EXPECT_EQ(preview.prices, 3);
  EXPECT_EQ(preview.customers, 2);
  EXPECT_EQ(preview.skipped, 1);
  // The sheet's prices carry no tax flag, so each takes that of the item with the same id: i1
  // without tax, i2 with it.
  const auto prices = importedPrices(sheet, {{.id = "i1", .includesTax = false}, {.id = "i2", .includesTax = true}});
  ASSERT_EQ(prices.size(), 3u);
  EXPECT_FALSE(prices[0].includesTax);
  EXPECT_TRUE(prices[1].includesTax);
  EXPECT_EQ(prices[2].pricePaise, std::nullopt) << "a blank cell clears the pair's price";
}

}  // namespace
}  // namespace tamvio::features::pricing
