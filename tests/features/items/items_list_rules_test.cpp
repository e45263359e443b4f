// The items list's rules without widgets: the five filter rules in order,
// the row texts and the ticks of the delete selection.
#include "features/items/items_list_rules.h"

#include <gtest/gtest.h>

#include "features/items/categories_rules.h"
#include "l10n/areas/items_tests.h"

namespace tamvio::features::items {
namespace {

using Item = data::repositories::ItemListFields;

// Builds one list row with the defaults most cases need: unit "pcs" and stock tracked. The
// callback runs after those defaults, so it can override them, as Repair does with trackStock; an
// empty callback is skipped. parentLive belongs to the row and not to the item, so the callback
// cannot reach it and it has its own parameter.
ItemListRow listed(std::string id, std::string name, std::function<void(Item&)> more = {}, bool parentLive = false) {
  ItemListRow row;
  row.item.id = std::move(id);
  row.item.name = std::move(name);
  row.item.unit = "pcs";
  row.item.trackStock = true;
  if (more) more(row.item);
  row.parentLive = parentLive;
  return row;
}

// The tests below address these rows by index as well as by id: 0 is Atta, 1 Biscuit, 2 Shirt, 3
// Shirt M. Add new rows at the end, and expect the id lists to change with them.
class ItemsListRulesTest : public ::testing::Test {
protected:
  // Atta stocks well; Biscuit has none; Shirt has variants (one listed, one
  // of a parent gone); Repair tracks no stock.
  std::vector<ItemListRow> rows{
      listed("atta", "Atta",
             [](Item& i) {
               // Atta's "Grocery" and Biscuit's "grocery" differ only in case, so a category
               // filter that ignored case would return both and fail.
               i.category = "Grocery";
               i.brand = "Aashirvaad";
               // The level is 2 pcs against 5 pcs in stock, which keeps Atta out of the
               // running-low results.
               i.lowStockMilli = 2000;
             }),
      listed("biscuit", "Biscuit", [](Item& i) { i.category = "grocery"; }),
      listed("shirt", "Shirt", [](Item& i) { i.option1 = "Size"; }),
      listed("shirt-m", "Shirt M", [](Item& i) { i.parentItemId = "shirt"; }, true),
      listed("cap-s", "Cap S", [](Item& i) { i.parentItemId = "cap"; }, false),
      listed("repair", "Repair", [](Item& i) { i.trackStock = false; }),
  };
  // Biscuit and Repair have no entry at all, which has to read as zero stock. Shirt has an entry
  // only among the variants' sums, keyed by the parent's id.
  StockTotals totals{.own = {{"atta", 5000}, {"shirt-m", 0}, {"cap-s", 4000}},
                     .variants = {{"shirt", 3000}}};
  // Covers the four cases a place can give: a positive figure, one below zero, an explicit zero,
  // and no entry, as for Biscuit.
  PlaceStock inPlace{{"atta", 1000}, {"shirt-m", -2000}, {"cap-s", 0}};

  // shownProducts returns positions in rows, not copies of them. Their order is kept, so the
  // comparisons check the order of the list as well as its content.
  std::vector<std::string> shownIds(const ItemsListFilter& filter) {
    std::vector<std::string> ids;
    for (int n : shownProducts(rows, totals, filter, inPlace)) ids.push_back(rows[static_cast<std::size_t>(n)].item.id);
    return ids;
  }
};

TEST_F(ItemsListRulesTest, TheFiveRulesInOrder) {
  using Ids = std::vector<std::string>;
  struct Case {
    const char* label;
    ItemsListFilter filter;
    Ids expected;
  };
  // Running low finds Shirt M, which the plain list hides because its parent is live: it has no
  // level of its own but stands at 0. Shirt is left out for its option, Repair because it tracks
  // no stock. The search "s" brings back all six rows, Repair too, whose name has no "s".
  const std::vector<Case> cases{
      {"nothing chosen: variants of a live parent hidden, of a gone parent listed", {},
       {"atta", "biscuit", "shirt", "cap-s", "repair"}},
      {"a category keeps exactly its letter case", {.category = "Grocery"}, {"atta"}},
      {"a brand", {.brand = "Aashirvaad"}, {"atta"}},
      {"running low: tracked, no variant options, at or below the level or at nothing", {.runningLow = true},
       {"biscuit", "shirt-m"}},
      {"running low after a category", {.category = "grocery", .runningLow = true}, {"biscuit"}},
      {"a search lists the variants", {.search = "s"}, {"atta", "biscuit", "shirt", "shirt-m", "cap-s", "repair"}},
      {"a place keeps what is not zero there, below zero too", {.place = "gd1"}, {"atta", "shirt-m"}},
      {"a place after a brand", {.brand = "Aashirvaad", .place = "gd1"}, {"atta"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(shownIds(c.filter), c.expected);
  }
}

TEST_F(ItemsListRulesTest, RowTextsAndTheQuantityShown) {
  const auto texts = l10n::localizationsFor("en");
  ItemListRow rice = listed("rice", "Rice", [](Item& i) {
    i.salePricePaise = 12050;
    i.category = "Grocery";
    i.baseUnit = "bag";
    // A bag holds 25 pcs, yet the expected price stays ₹120.50: the sale price is already for the
    // base unit and is not multiplied by its size.
    i.baseSizeMilli = 25000;
  });
  rice.rateBp = 500;
  EXPECT_EQ(itemRowSubtitle(rice, true, *texts), "₹120.50 / bag · GST 5.0% · Grocery");
  EXPECT_EQ(itemRowSubtitle(rice, false, *texts), " / bag · GST 5.0% · Grocery");
  // A zero rate and a missing category each drop out together with their separator.
  rice.rateBp = 0;
  rice.item.category.reset();
  EXPECT_EQ(itemRowSubtitle(rice, true, *texts), "₹120.50 / bag");

  struct Rate {
    std::int64_t bp;
    const char* text;
  };
  // Basis points are hundredths of a percent. One decimal is always written and a second only when
  // needed: 250 gives "2.5", 25 gives "0.25".
  for (const Rate r : {Rate{1800, "18.0"}, Rate{1200, "12.0"}, Rate{250, "2.5"}, Rate{25, "0.25"}, Rate{5, "0.05"},
                       Rate{2850, "28.5"}}) {
    EXPECT_EQ(gstRateText(r.bp), r.text) << r.bp;
  }

  EXPECT_EQ(shownStock(rows[2], totals, {}, inPlace), 3000);  // the parent with its variants
  // With a place chosen, the figure there replaces the total: -2000 and not the 0 in totals. A
  // product with no entry there, as in the next check, shows 0.
  EXPECT_EQ(shownStock(rows[3], totals, {.place = "gd1"}, inPlace), -2000);
  EXPECT_EQ(shownStock(rows[1], totals, {.place = "gd1"}, inPlace), 0);
}

TEST_F(ItemsListRulesTest, EmptyTextsAndTheFilterBar) {
  // A brand alone, or an empty place, does not count as a search that found nothing; a search
  // text, a category or running low does.
  EXPECT_FALSE(emptyMeansNothingFound({}));
  EXPECT_FALSE(emptyMeansNothingFound({.brand = "x"}));
  EXPECT_FALSE(emptyMeansNothingFound({.place = ""}));
  EXPECT_TRUE(emptyMeansNothingFound({.search = "x"}));
  EXPECT_TRUE(emptyMeansNothingFound({.category = "x"}));
  EXPECT_TRUE(emptyMeansNothingFound({.runningLow = true}));

  const std::vector<ItemListRow> plenty{listed("a", "A", [](Item& i) { i.trackStock = false; })};
  EXPECT_FALSE(filterBarShown({}, {}, false, false, false));
  EXPECT_FALSE(filterBarShown(plenty, {}, false, false, false));
  EXPECT_TRUE(filterBarShown(plenty, {}, false, true, false));
  // A tracked product with a level is enough to show the bar, even with 5000 in stock against a
  // level of 1: nothing has to be running low yet.
  const std::vector<ItemListRow> levelled{listed("a", "A", [](Item& i) { i.lowStockMilli = 1; })};
  EXPECT_TRUE(filterBarShown(levelled, {.own = {{"a", 5000}}}, false, false, false));
}

// The count and the deletion take only ticks the current search returned.
TEST_F(ItemsListRulesTest, TicksCountOnlyWhatTheSearchReturned) {
  ItemTicks ticks;
  ticks.toggle("atta");
  ticks.toggle("biscuit");
  EXPECT_EQ(ticks.countInResult(rows), 2);
  // Biscuit stays ticked but falls outside this result, so only Atta counts. One of the two rows
  // ticked gives the state "some".
  const std::vector<ItemListRow> narrowed{rows[0], rows[2]};
  EXPECT_EQ(ticks.countInResult(narrowed), 1);
  ASSERT_EQ(ticks.inResult(narrowed).size(), 1u);
  EXPECT_EQ(ticks.inResult(narrowed).front().id, "atta");
  EXPECT_EQ(ticks.allState(narrowed), ItemTicks::AllState::some);
  // From "some" the toggle ticks the rest, here Shirt; only from "all" does the next one clear,
  // and then just the rows of this result.
  ticks.toggleAll(narrowed);
  EXPECT_EQ(ticks.allState(narrowed), ItemTicks::AllState::all);
  ticks.toggleAll(narrowed);
  EXPECT_EQ(ticks.allState(narrowed), ItemTicks::AllState::none);
  EXPECT_TRUE(ticks.ticked("biscuit"));  // outside the result, kept
  EXPECT_EQ(ticks.allState({}), ItemTicks::AllState::none);
}

TEST(CategoryCounts, ExactTextsInLowerCaseOrderAndThoseWithout) {
  const std::vector<ItemListRow> products{
      listed("1", "A", [](Item& i) { i.category = "tea"; }),   listed("2", "B", [](Item& i) { i.category = "Tea"; }),
      listed("3", "C", [](Item& i) { i.category = "Bath"; }),  listed("4", "D", [](Item& i) { i.category = "tea"; }),
      listed("5", "E", [](Item& i) { i.category = ""; }),      listed("6", "F"),
  };
  const CategoryCounts counts = countCategories(products);
  // "Tea" and "tea" are separate categories. They sort next to each other by their lower-case
  // form, with the capital first.
  EXPECT_EQ(counts.categories, (std::vector<CategoryCount>{{"Bath", 1}, {"Tea", 1}, {"tea", 2}}));
  // Product 5 has an empty category and product 6 none at all; both count as without one.
  EXPECT_EQ(counts.withoutCategory, 2);
  std::vector<std::string> movable;
  // Only products whose category is exactly "tea" are left out, so product 2 with "Tea" can still
  // be moved.
  for (const auto& row : movableInto(products, "tea")) movable.push_back(row.item.id);
  EXPECT_EQ(movable, (std::vector<std::string>{"2", "3", "5", "6"}));
}

}  // namespace
}  // namespace tamvio::features::items
