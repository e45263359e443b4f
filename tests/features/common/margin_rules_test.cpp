// Who sees costs and profit, the computer's choice, the cost lookup per line
// and the words of the line text and the bill bar, as tables of cases.
#include "features/common/margin_rules.h"

#include <gtest/gtest.h>

#include "core/int_math.h"
#include "l10n/app_localizations.h"
#include "platform/preferences.h"

namespace tamvio::features::margins {
namespace {

using domain::billing::BillMargin;
using domain::billing::LineMargin;
using domain::rights::UserGrid;
using domain::tax::GstMode;

// Checks the margin rules from who may see them to the words on screen. The first tests settle the
// rights and the choice kept in the preferences; the next ones compute the cost per sold unit and
// the margin of each line from the bill lines, the tax result and a cost map; the last ones turn
// finished margins into text. Lines, tax lines and margins are matched by position, so a line
// without a margin keeps an empty place. Money is in paise, quantities and sizes in thousandths,
// tax rates in hundredths of a percent.
UserGrid gridViewingCost(bool view) {
  UserGrid grid;
  // When viewing is denied the row stays in the grid with an empty list, which is different from a
  // grid without permissions, where the rights list alone decides.
  grid.permissions = domain::rights::Permissions{{"item_purchase_price", view ? std::vector<std::string>{"view"}
                                                                              : std::vector<std::string>{}},
                                                 {"sale_invoice", {"full"}}};
  return grid;
}

TEST(MarginRights, CostNeedsTheGridAndPurchasesOrReportsProfitAlsoReports) {
  struct Case {
    const char* label;
    UserGrid grid;
    std::vector<std::string> rights;
    bool cost, profit;
  };
  // Both checks must agree to show the cost: the grid has to allow it and the user has to hold
  // purchases or reports. Profit needs the cost to be visible and the reports right on top, so
  // purchases alone shows cost without profit.
  const Case cases[] = {
      {"no grid, purchases", UserGrid{}, {"billing", "purchases"}, true, false},
      {"no grid, reports", UserGrid{}, {"reports"}, true, true},
      {"grid views, neither right", gridViewingCost(true), {"billing", "stock"}, false, false},
      {"grid views, purchases and reports", gridViewingCost(true), {"purchases", "reports"}, true, true},
      // Reports alone would give the cost away through the profit.
      {"grid hides cost, reports", gridViewingCost(false), {"reports", "purchases"}, false, false},
      {"no rights", UserGrid{}, {}, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(seesCost(c.grid, c.rights), c.cost) << c.label;
    EXPECT_EQ(seesProfit(c.grid, c.rights), c.profit) << c.label;
  }
  // The sale price is the grid's alone: no right of the list reveals or hides it.
  UserGrid hidesSale;
  // A row that is present but empty hides the price just as a missing row does in a filled grid;
  // only the grid without permissions shows it.
  hidesSale.permissions = domain::rights::Permissions{{"item_sale_price", {}}};
  EXPECT_FALSE(seesSalePrice(hidesSale));
  EXPECT_FALSE(seesSalePrice(gridViewingCost(true))) << "a grid without the row allows nothing of it";
  EXPECT_TRUE(seesSalePrice(UserGrid{}));
  // The first argument is the right and the second the stored choice, so a choice of true cannot
  // bring margins back for someone without the right.
  EXPECT_FALSE(marginsOn(false, true));
  EXPECT_TRUE(marginsOn(true, std::nullopt)) << "still loading counts as shown";
  EXPECT_FALSE(marginsOn(true, false));
}

TEST(ShowMargins, ShownUntilHiddenAndTheChoiceIsKeptOnThisComputer) {
  platform::InMemoryPreferences preferences;
  ShowMargins first(preferences);
  EXPECT_TRUE(first.value());
  int told = 0;
  // The count proves that a toggle tells its listeners once, not merely that the value changed.
  const auto listening = first.changed().listen([&] { ++told; });
  first.toggle();
  EXPECT_FALSE(first.value());
  EXPECT_EQ(told, 1);
  EXPECT_EQ(preferences.value("bill_show_margin"), "false");
  // A second object over the same preferences stands for the next start: it must read the stored
  // "false" instead of falling back to shown.
  EXPECT_FALSE(ShowMargins(preferences).value()) << "read again on the next start";
  first.toggle();
  EXPECT_EQ(preferences.value("bill_show_margin"), "true");
}

TEST(CostPerUnit, ScalesTheStockUnitCostHalvesAwayFromZero) {
  struct Case {
    std::int64_t cost, size, expected;
  };
  // The cost is multiplied by the size and divided by 1000: 333 x 500 gives 166.5 and rounds up to
  // 167, 333 x 250 gives 83.25 and becomes 83, and 1 x 1 gives 0.001, which vanishes to 0.
  const Case cases[] = {{1000, 1000, 1000}, {333, 500, 167}, {333, 250, 83}, {1250, 12000, 15000}, {1, 1, 0},
                        {0, 5000, 0}};
  for (const Case& c : cases) EXPECT_EQ(costPerUnit(c.cost, c.size), c.expected) << c.cost << " x " << c.size;
  // A size of 2000000 is two thousand stock units, so the largest safe amount cannot be scaled by
  // it; the call throws instead of returning a wrapped number.
  EXPECT_THROW(costPerUnit(core::IntMath::maxSafe, 2000000), core::IntegerOverflow);
}

// Quantity and unit size are both in thousandths: 500 with a size of 25000 is half of a unit that
// holds 25 stock units.
data::repositories::BillLine soldLine(std::optional<std::string> item, std::int64_t qty, std::int64_t size,
                                      bool inclusive) {
  data::repositories::BillLine line;
  line.itemId = std::move(item);
  line.qtyMilli = qty;
  line.unitSizeMilli = size;
  line.priceIncludesTax = inclusive;
  return line;
}

// The rate is in hundredths of a percent, so 1800 is 18 %.
domain::tax::LineResult result(std::int64_t taxable, std::int64_t rate, std::int64_t total) {
  domain::tax::LineResult line;
  line.taxablePaise = taxable;
  line.taxRateBp = rate;
  line.totalPaise = total;
  return line;
}

TEST(MarginsFor, OnlyLinesWithACostedItemHaveAMargin) {
  // The order matters: the tax lines below answer these by position, and the expected margins are
  // read by the same index.
  const std::vector<data::repositories::BillLine> lines{
      soldLine("soap", 2000, 1000, true),     // two pieces, GST inclusive
      soldLine(std::nullopt, 1000, 1000, false),  // a typed product or a charge line
      soldLine("never-bought", 1000, 1000, false),
      soldLine("rice", 500, 25000, false),   // half a 25 kg bag
  };
  domain::tax::InvoiceResult tax;
  // Each total is the taxable amount plus its tax: 20000 at 18 % adds 3600 and gives 23600, 50000
  // at 5 % adds 2500 and gives 52500.
  tax.lines = {result(20000, 1800, 23600), result(5000, 0, 5000), result(100, 0, 100), result(50000, 500, 52500)};
  // Costs are per stock unit. "never-bought" is missing on purpose: an unknown cost must give no
  // margin, not a margin with a cost of zero.
  const std::map<std::string, std::int64_t> costs{{"soap", 9000}, {"rice", 4100}};

  const auto regular = marginsFor(lines, tax, costs, GstMode::regular);
  ASSERT_EQ(regular.size(), 4u);
  // Two pieces at 9000 cost 18000, leaving 2000 of the taxable 20000. The price includes tax, so
  // the least price is 9000 plus 18 %, 10620.
  EXPECT_EQ(regular[0], (LineMargin{18000, 2000, 10620})) << "least price with its 18 % GST";
  EXPECT_EQ(regular[1], std::nullopt);
  EXPECT_EQ(regular[2], std::nullopt);
  // Half a bag is 12.5 stock units at 4100, so 51250 against a taxable 50000 is a loss of 1250.
  // The least price is for a whole bag, 25 x 4100 = 102500, without tax because the line's price
  // excludes it.
  EXPECT_EQ(regular[3], (LineMargin{51250, -1250, 102500})) << "cost of the bag size, tax-exclusive";

  // A firm that keeps no GST earns the whole line total and sells at the bare cost.
  const auto composition = marginsFor(lines, tax, costs, GstMode::composition);
  // Profit now starts from the line total: 23600 - 18000 = 5600, and no GST is put on the least
  // price.
  EXPECT_EQ(composition[0], (LineMargin{18000, 5600, 9000}));
  // The index is the place in the whole bill, counting the lines without a margin, so it can point
  // straight at the line.
  EXPECT_EQ(BillMargin::of(regular).belowCost, (std::vector<std::size_t>{3}));
}

TEST(MarginWords, LineTextForEachKindOfLine) {
  const auto texts = l10n::localizationsFor("en");
  struct Case {
    const char* label;
    std::optional<LineMargin> margin;
    std::optional<std::int64_t> unitCost;
    bool showProfit;
    LineMarginWords expected;
  };
  // A margin holds cost, profit and least price. 1234 on a cost of 10000 is 12.34 %, shown as
  // 12.3%; a cost of 0 leaves nothing to divide by and shows a dash. The profit part is separate
  // because it has its own tone, so the first part ends in a separator only when a profit or loss
  // follows.
  const Case cases[] = {
      {"no cost", std::nullopt, std::nullopt, true, {"Cost not known", MarginTone::outline, "", MarginTone::plain}},
      {"cost, no margin", std::nullopt, 4500, true, {"Cost ₹45.00", MarginTone::plain, "", MarginTone::plain}},
      {"profit hidden", LineMargin{10000, 1234, 11800}, 10000, false,
       {"Cost ₹100.00 · sell at least ₹118.00", MarginTone::plain, "", MarginTone::plain}},
      {"profit", LineMargin{10000, 1234, 11800}, 10000, true,
       {"Cost ₹100.00 · sell at least ₹118.00 · ", MarginTone::plain, "Profit ₹12.34 (12.3%)", MarginTone::profit}},
      {"loss", LineMargin{10000, -250, 10000}, 10000, true,
       {"Cost ₹100.00 · sell at least ₹100.00 · ", MarginTone::plain, "Loss ₹2.50: below cost", MarginTone::loss}},
      {"free item", LineMargin{0, 500, 0}, 0, true,
       {"Cost ₹0.00 · sell at least ₹0.00 · ", MarginTone::plain, "Profit ₹5.00 (-)", MarginTone::profit}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lineMarginWords(*texts, c.margin, c.unitCost, c.showProfit), c.expected) << c.label;
  }
}

TEST(MarginWords, BillBar) {
  const auto texts = l10n::localizationsFor("en");
  struct Case {
    const char* label;
    BillMargin margin;
    BillMarginWords expected;
  };
  // The third field lists the lines below cost, and only its size reaches the text. A bill can
  // gain overall and still warn, as with two such lines and a profit of ₹20.00. 2000 on 100000 is
  // shown as 2%, without a trailing zero.
  const Case cases[] = {
      {"no line has a cost", BillMargin{}, BillMarginWords{}},
      {"profit", BillMargin{100000, 12340, {}}, {true, "Profit on this bill: ₹123.40 (12.3%)", false, ""}},
      {"loss shows no percent", BillMargin{100000, -5000, {1}},
       {true, "Loss on this bill: ₹50.00", true, "1 item is below cost price"}},
      {"two below cost", BillMargin{100000, 2000, {0, 2}},
       {true, "Profit on this bill: ₹20.00 (2%)", false, "2 items are below cost price"}},
      {"below cost at no cost", BillMargin{0, -100, {0}},
       {true, "Loss on this bill: ₹1.00", true, "1 item is below cost price"}},
  };
  for (const Case& c : cases) EXPECT_EQ(billMarginWords(*texts, c.margin), c.expected) << c.label;
}

}  // namespace
}  // namespace tamvio::features::margins
