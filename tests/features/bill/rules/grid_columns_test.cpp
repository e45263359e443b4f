/*
 * Checks which columns the bill grid shows, how wide they are and what its totals row adds up. A
 * stored print setup, the product settings and facts about the firm and bill go into gridColumns,
 * which gives an ordered list of keys; GridCols turns such keys and a text scale into widths,
 * dividers and spans. The totals are taken from the draft's rows together with a tax preview, and
 * must still work when there is no preview.
 */
#include "features/bill/rules/grid_columns.h"

#include <gtest/gtest.h>

#include "domain/tax/tax_calculator.h"
#include "features/bill/rules/bill_draft.h"
#include "column_keys.h"

namespace tamvio::features::billpage {
namespace {

using domain::printing::PrintSetup;
using domain::printing::TableColumn;
using domain::products::ProductSettings;

// A setup with these stored columns, in this order; a plain PrintSetup{} stands for one that was
// never customised.
PrintSetup storing(std::vector<TableColumn> columns) {
  PrintSetup setup;
  setup.columns = std::move(columns);
  return setup;
}

// Each case compares the whole key list, so a wrong order fails as well as a missing or extra
// column.
TEST(GridColumns, FollowTheSetupNarrowedForTheBillPage) {
  const ProductSettings plain;
  const ProductSettings batches = ProductSettings::fromJson(std::nullopt, R"({"batches":true})");
  // The second field is switched on but has no name; the facts of the last case carry that as an
  // empty optional in second place.
  const ProductSettings named = ProductSettings::fromJson(
      R"([{"name":"Colour","on":true},{"name":"","on":true}])", R"({"custom_fields":true})");
  // The first value tells whether the firm is a regular one. The purchase leaves it false and
  // still gets the GST pair, so the kind of document alone is enough to bring the pair in.
  const GridColumnFacts composition{false, DocumentKind::sale, {}};
  const GridColumnFacts regular{true, DocumentKind::sale, {}};
  const GridColumnFacts purchase{false, DocumentKind::purchase, {}};
  struct Case {
    const char* what;
    PrintSetup setup;
    ProductSettings items;
    GridColumnFacts facts;
    Keys keys;
  };
  // Name, quantity, unit, price and amount are in each expected list, even where the stored setup
  // leaves some out or switches quantity off. A regular firm also gets hsn after the name and the
  // GST pair ahead of the discounts, whatever the stored order; within the discount pair the
  // stored order stays.
  const Case cases[] = {
      {"never customised, composition firm: no hsn, no GST pair", PrintSetup{}, plain, composition,
       {"sno", "name", "qty", "unit", "price", "discount_pct", "discount", "amount"}},
      {"never customised, on a purchase the GST pair shows, before the discounts", PrintSetup{}, plain, purchase,
       {"sno", "name", "qty", "unit", "price", "gst_pct", "gst_amt", "discount_pct", "discount", "amount"}},
      {"never customised, regular firm: hsn and the GST pair", PrintSetup{}, plain, regular,
       {"sno", "name", "hsn", "qty", "unit", "price", "gst_pct", "gst_amt", "discount_pct", "discount", "amount"}},
      {"quantity switched off stays, discount switched off goes",
       storing({{"name", true, {}}, {"qty", false, {}}, {"price", true, {}}, {"discount", false, {}},
                {"amount", true, {}}}),
       plain, composition, {"name", "qty", "unit", "price", "amount"}},
      {"batch columns need batches on",
       storing({{"name", true, {}}, {"batch", true, {}}, {"expiry", true, {}}, {"mfg", true, {}}}), plain,
       composition, {"name", "qty", "unit", "price", "amount"}},
      {"batch columns with batches on",
       storing({{"name", true, {}}, {"batch", true, {}}, {"expiry", true, {}}, {"mfg", true, {}}}), batches,
       composition, {"name", "batch", "expiry", "mfg", "qty", "unit", "price", "amount"}},
      {"a stored discount pair before the GST pair: GST first",
       storing({{"name", true, {}}, {"discount", true, {}}, {"discount_pct", true, {}}, {"amount", true, {}},
                {"gst_pct", true, {}}, {"gst_amt", true, {}}}),
       plain, regular,
       {"name", "hsn", "qty", "unit", "price", "gst_pct", "gst_amt", "discount", "discount_pct", "amount"}},
      {"a custom field without a name does not show",
       storing({{"name", true, {}}, {"field_1", true, {}}, {"field_2", true, {}}}), named,
       GridColumnFacts{false, DocumentKind::sale, {std::string("Colour"), std::nullopt}},
       {"name", "field_1", "qty", "unit", "price", "amount"}},
  };
  for (const Case& c : cases) EXPECT_EQ(keysOf(gridColumns(c.setup, c.items, c.facts)), c.keys) << c.what;
}

// The scale is held between 1 and 2: 0.85 gives the plain 80, and 3.0 gives 160, not 240. Widths
// are rounded to whole pixels, 105 x 1.5 = 157.5 becoming 158, and a key without a width of its
// own gets 105.
TEST(GridColumns, WidthsFollowTheTextScaleOnly) {
  struct Case {
    double textScale;
    int qty;
    int unknown;
  };
  for (const Case c : {Case{1.0, 80, 105}, Case{1.5, 120, 158}, Case{3.0, 160, 210}, Case{0.85, 80, 105}}) {
    const GridCols cols{{"qty", "field_9"}, GridCols::clampScale(c.textScale)};
    EXPECT_EQ(cols.width("qty"), c.qty) << c.textScale;
    EXPECT_EQ(cols.width("field_9"), c.unknown) << c.textScale;
  }
  const GridCols cols{{"sno", "name", "qty", "amount"}, 1.0};
  // Each column brings 6 on top of its width, the last one too, and a fixed 40 + 18 follows: 461 +
  // 58 = 519.
  EXPECT_EQ(cols.minWidth(), (32 + 6) + (220 + 6) + (80 + 6) + (105 + 6) + 40 + 18);
}

TEST(GridColumns, PairsAreFramedByDividersAndTheNameTakesTheRest) {
  const GridCols cols{{"name", "gst_pct", "gst_amt", "discount_pct", "discount", "amount"}, 1.0};
  std::vector<bool> dividers;
  for (std::size_t i = 0; i < cols.keys.size(); ++i) dividers.push_back(cols.dividerBefore(i));
  // A divider stands before each pair and before the column after it, never inside a pair or
  // before the first column.
  EXPECT_EQ(dividers, (std::vector<bool>{false, true, false, true, false, true}));

  const auto wide = cols.spans(1000);
  // Five columns beside the name add up to 465, and the five gaps between six columns to 30, so
  // the name gets 1000 - 495 = 505.
  const int others = 105 + 90 + 70 + 95 + 105 + 5 * 6;
  EXPECT_EQ(wide.front(), std::make_pair(0, 1000 - others));
  EXPECT_EQ(wide.back(), std::make_pair(1000 - 105, 105));
  EXPECT_EQ(cols.spans(100).front().second, 220);  // never below its own width
}

TEST(GridTotals, AddTheFilledRowsAndLeaveOutShippingAndTooLargeRows) {
  BillDraft draft(true, DocumentKind::sale, 1);
  // 1.5 x 10000 is 15000, and 10 % of it gives the 1500 expected below.
  BillRow& kg = *draft.rows.front();
  kg.typedName = "Rice";
  kg.qtyMilli = 1500;
  kg.pricePaise = 10000;
  kg.discount = domain::billing::LineDiscount{true, 1000};  // 10 % of 150
  auto dozen = std::make_unique<BillRow>();
  dozen->typedName = "Eggs";
  // The quantity total counts units as entered: two dozen add 2000, not 24000.
  dozen->unitSizeMilli = 12000;
  dozen->qtyMilli = 2000;
  dozen->pricePaise = 9000;
  dozen->discount = domain::billing::LineDiscount{false, 500};
  draft.rows.push_back(std::move(dozen));
  auto huge = std::make_unique<BillRow>();
  huge->typedName = "Gold";
  // About 10^9 units at 10^14 paise come to some 10^23, far past the 64-bit limit of about 9.2 x
  // 10^18. The row's discount is therefore left out of the total, while its quantity still counts.
  huge->qtyMilli = 999'999'999'999;
  huge->pricePaise = 99'999'999'999'999;
  huge->discount = domain::billing::LineDiscount{true, 500};
  draft.rows.push_back(std::move(huge));
  draft.keepEmptyRow();

  domain::tax::InvoiceResult preview;
  preview.lines = {{1000, 500, 25, 25, 0, 1050}, {2000, 500, 50, 50, 0, 2100}, {900, 0, 0, 0, 0, 900},
                   {5000, 1800, 450, 450, 0, 5900}};  // the last two stand in for shipping and a charge
  // The preview sums cover its first three lines: 1000 + 2000 + 900 = 3900 taxable and 1050 + 2100
  // + 900 = 4050 in amounts. The fourth line adds nothing.
  const GridTotals totals = gridTotals(draft, &preview);
  EXPECT_EQ(totals.qtyMilli, 1500 + 2000 + 999'999'999'999);
  EXPECT_EQ(totals.discountPaise, 1500 + 500);
  EXPECT_EQ(totals.gstPaise, 50 + 100 + 0);
  EXPECT_EQ(totals.taxablePaise, 3900);
  EXPECT_EQ(totals.amountPaise, 4050);
  // Without a preview, quantity and discount still come from the draft's own rows; the tax figures
  // and amounts are zero.
  EXPECT_EQ(gridTotals(draft, nullptr), (GridTotals{totals.qtyMilli, 2000, 0, 0, 0}));
}

// 1001 over two units is 500.5 and goes to 501, the negative one to -501, so a return mirrors a
// sale. A quantity of zero gives no value instead of a division by zero.
TEST(GridTotals, PerUnitAmountsRoundHalfAwayAndNeedAQuantity) {
  EXPECT_EQ(perUnitPaise(1000, 3000), 333);
  EXPECT_EQ(perUnitPaise(1001, 2000), 501);
  EXPECT_EQ(perUnitPaise(-1001, 2000), -501);
  EXPECT_EQ(perUnitPaise(1000, 0), std::nullopt);
}

}  // namespace
}  // namespace tamvio::features::billpage
