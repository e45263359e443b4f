/*
 * Tests the rules that price a row: which source supplies the price, when a hand-set value is
 * kept, and how unit size and tax basis change it. RowContext carries what the rules need, namely
 * the side of the trade, the tax basis, known prices, batches and settings. RowRules::choose puts
 * an item on a row and resets what belonged to the old one, while refresh prices the same item
 * again and respects values set by hand. Cell texts are compared along with the numbers, since the
 * two are stored separately and must agree.
 */
#include "features/bill/rules/row_rules.h"

#include <gtest/gtest.h>

#include "draft_rows.h"

namespace tamvio::features::billpage {
namespace {

using data::repositories::ItemStock;
using data::repositories::LastPrice;
using domain::billing::LineDiscount;

// Sold at 100.00 with tax (5 % off by default), 90.00 without tax from ten
// pieces, bought at 80.00 without tax; 18 %.
ItemStock ruledItem() {
  ItemStock stock;
  stock.item.id = "item-kettle";
  stock.item.name = "Kettle";
  stock.item.kind = "product";
  stock.item.unit = "pcs";
  stock.item.salePricePaise = 10000;
  stock.item.priceIncludesTax = true;
  // With 18 % tax added this is 9000 * 1.18 = 10620, the figure expected wherever wholesale
  // applies on a draft with tax.
  stock.item.wholesalePricePaise = 9000;
  stock.item.wholesaleMinQtyMilli = 10000;
  stock.item.wholesalePriceIncludesTax = false;
  stock.item.purchasePricePaise = 8000;
  stock.item.purchasePriceIncludesTax = false;
  stock.item.saleDiscountKind = "percent";
  // Hundredths of a percent, so 500 is 5 %.
  stock.item.saleDiscountValue = 500;
  stock.rateBp = 1800;
  return stock;
}

// Uses the item id of ruledItem, so that the price is found for it.
LastPrice knownPrice(std::int64_t paise, std::int64_t sizeMilli = 1000, bool includesTax = true) {
  LastPrice price;
  price.itemId = "item-kettle";
  price.unitSizeMilli = sizeMilli;
  price.unitPricePaise = paise;
  price.priceIncludesTax = includesTax;
  return price;
}

domain::batches::BatchStock batchOf(std::string id, std::string number, std::optional<std::string> expiryOn) {
  domain::batches::BatchStock batch;
  batch.id = std::move(id);
  batch.number = std::move(number);
  batch.expiryOn = std::move(expiryOn);
  batch.stockMilli = 5000;
  return batch;
}

// The order of the known prices is kept, and it decides which one is used when several fit.
RowContext contextOf(bool supplierSide, bool includesTax, std::vector<LastPrice> known = {}) {
  RowContext context;
  context.supplierSide = supplierSide;
  context.pricesIncludeTax = includesTax;
  context.knownPrices = std::move(known);
  return context;
}

TEST(RowRulesPrice, TakesTheFirstSourceThatApplies) {
  struct Case {
    const char* what;
    RowContext context;
    std::int64_t qtyMilli;
    bool purchasePrice;
    std::int64_t price;
    std::optional<LineDiscount> discount;
  };
  // Known prices come first, then wholesale from ten pieces, then the sale price. A known price
  // brings no default discount, unlike the item's own prices. The tax basis is converted on the
  // way: 11800 with tax becomes 11800 / 1.18 = 10000 on a draft without. On the supplier side a
  // missing purchase price gives 0 and does not fall back to the sale price.
  const Case cases[] = {
      {"own price before list price", contextOf(false, true, {knownPrice(5000), knownPrice(6000)}), 1000, true, 5000,
       std::nullopt},
      {"a known price of another unit size does not apply",
       contextOf(false, true, {knownPrice(5000, 12000), knownPrice(6000)}), 1000, true, 6000, std::nullopt},
      {"the sale price with the item's discount", contextOf(false, true), 1000, true, 10000, LineDiscount{true, 500}},
      {"ten pieces: wholesale, quoted without tax", contextOf(false, true), 10000, true, 10620,
       LineDiscount{true, 500}},
      {"nine pieces: back to the sale price", contextOf(false, true), 9000, true, 10000, LineDiscount{true, 500}},
      {"a known price with tax on a draft without", contextOf(false, false, {knownPrice(11800)}), 1000, true, 10000,
       std::nullopt},
      {"supplier side: the purchase price, no discount", contextOf(true, false), 1000, true, 8000, std::nullopt},
      {"supplier side without a purchase price", contextOf(true, false), 1000, false, 0, std::nullopt},
      {"supplier side: the last price paid", contextOf(true, false, {knownPrice(7000, 1000, false)}), 1000, true,
       7000, std::nullopt},
  };
  for (const Case& c : cases) {
    ItemStock item = ruledItem();
    if (!c.purchasePrice) item.item.purchasePricePaise.reset();
    BillRow row;
    // Set before choosing, because choose already looks at the quantity to decide on wholesale.
    row.qtyMilli = c.qtyMilli;
    RowRules::choose(row, item, c.context);
    EXPECT_EQ(row.pricePaise, c.price) << c.what;
    EXPECT_EQ(row.priceText, RowRules::plain(c.price)) << c.what;
    EXPECT_EQ(row.discount, c.discount) << c.what;
  }
}

TEST(RowRulesPrice, KeepsWhatWasSetByHandUntilANewItemIsChosen) {
  const RowContext context = contextOf(false, true);
  BillRow row;
  RowRules::choose(row, ruledItem(), context);
  row.pricePaise = 9999;
  row.priceByHand = true;
  row.qtyMilli = 10000;  // would be wholesale
  RowRules::refresh(row, context);
  EXPECT_EQ(row.pricePaise, 9999);
  EXPECT_EQ(row.discount, (LineDiscount{true, 500}));  // the default discount still follows

  // A flat discount of 3.00, unlike the item's 5 %, so a refresh that wrongly restored the default
  // would show.
  row.discount = LineDiscount{false, 300};
  row.discountByHand = true;
  // This known price would otherwise replace the price with 5000 and drop the discount; the two
  // marks prevent both.
  RowRules::refresh(row, contextOf(false, true, {knownPrice(5000)}));
  EXPECT_EQ(row.pricePaise, 9999);
  EXPECT_EQ(row.discount, (LineDiscount{false, 300}));

  // Choosing again clears the marks even for the same item. The quantity of ten is kept, so the
  // wholesale price of 10620 applies at once.
  RowRules::choose(row, ruledItem(), context);
  EXPECT_FALSE(row.priceByHand);
  EXPECT_FALSE(row.discountByHand);
  EXPECT_EQ(row.pricePaise, 10620);
}

TEST(RowRulesPrice, ScalesItemPricesToTheRowsUnit) {
  ItemStock pieces = ruledItem();
  pieces.item.salePricePaise = 1000;
  // Removed so that the expected figures depend on the sale price alone.
  pieces.item.wholesalePricePaise.reset();
  BillRow dozen;
  RowRules::choose(dozen, pieces, contextOf(false, true));
  dozen.unitSizeMilli = 12000;
  // Changing the unit size does not reprice by itself; refresh does, giving 1000 * 12 = 12000.
  RowRules::refresh(dozen, contextOf(false, true));
  EXPECT_EQ(dozen.pricePaise, 12000);

  ItemStock based = pieces;
  based.item.salePricePaise = 4000;
  based.item.baseUnit = "pack";
  // With a base unit the sale price is per base: 4000 for 250 makes 16000 for 1000.
  based.item.baseSizeMilli = 250;
  BillRow own;
  RowRules::choose(own, based, contextOf(false, true));
  EXPECT_EQ(own.unitSizeMilli, 250);  // a new row starts in the base unit
  own.unitSizeMilli = 1000;
  RowRules::refresh(own, contextOf(false, true));
  EXPECT_EQ(own.pricePaise, 16000);
}

TEST(RowRulesPrice, LeavesARowAloneWhileItsQuantityIsTooLargeForTheUnit) {
  ItemStock item = ruledItem();
  item.item.saleDiscountKind = "amount";  // the flat default counts stock units too
  item.item.saleDiscountValue = 100;
  BillRow row;
  RowRules::choose(row, item, contextOf(false, true));
  // Quantity times unit size is about 10^21 and does not fit 64 bits. The refresh has to keep the
  // old price of 10000 and not throw.
  row.qtyMilli = 999'999'999'000;
  row.unitSizeMilli = 1'000'000'000;
  EXPECT_NO_THROW(RowRules::refresh(row, contextOf(false, true)));
  EXPECT_EQ(row.pricePaise, 10000);
  EXPECT_TRUE(rowTooLarge(row));
  EXPECT_NO_THROW(RowRules::showDiscount(row));
}

TEST(RowRulesTax, SwitchingMovesPricesAndFlatDiscountsButNotPercents) {
  BillDraft draft(true, DocumentKind::sale, 1);
  // Fills the last, empty row and lets keepEmptyRow add a new one, so the next call does not write
  // over it. The returned reference outlives that because rows are held through pointers.
  auto addTaxed = [&draft](std::int64_t price, std::int64_t rate, std::optional<LineDiscount> discount) -> BillRow& {
    BillRow& row = *draft.rows.back();
    row.typedName = "Row";
    row.pricePaise = price;
    row.taxRateBp = rate;
    row.discount = discount;
    draft.keepEmptyRow();
    return row;
  };
  BillRow& tiny = addTaxed(3, 1800, std::nullopt);
  BillRow& untaxed = addTaxed(3, 0, std::nullopt);
  BillRow& flat = addTaxed(11800, 1800, LineDiscount{false, 1180});
  BillRow& percent = addTaxed(11800, 1800, LineDiscount{true, 1250});

  // Asking for the basis already in effect must leave the draft undecided, not record a choice.
  RowRules::switchTax(draft, true);  // undecided on a sale shows "with tax": nothing to do
  EXPECT_EQ(draft.pricesIncludeTax, std::nullopt);

  // Taking 18 % out turns 11800 into 10000 and the flat discount of 1180 into 1000. The percentage
  // stays, but its amount text is now 12.5 % of 100.00. Three paise become 2.54 and round back to
  // 3.
  RowRules::switchTax(draft, false);
  EXPECT_EQ(draft.pricesIncludeTax, false);
  EXPECT_EQ(tiny.pricePaise, 3);
  EXPECT_EQ(flat.pricePaise, 10000);
  EXPECT_EQ(flat.discount, (LineDiscount{false, 1000}));
  EXPECT_EQ(flat.discountText, "10");
  EXPECT_EQ(flat.discountPctText, "10");
  EXPECT_EQ(percent.discount, (LineDiscount{true, 1250}));
  EXPECT_EQ(percent.discountPctText, "12.5");
  EXPECT_EQ(percent.discountText, "12.5");

  // A thousandth of a unit with a huge amount gives the highest price that can be typed, so adding
  // tax would pass that limit. Such a row must not stop the others from being converted.
  BillRow& huge = addTaxed(0, 1800, std::nullopt);
  huge.qtyMilli = 1;
  huge.pricePaise = RowRules::priceForAmount(huge, 99'999'999'999'999, std::nullopt);
  RowRules::switchTax(draft, true);
  // Rounding makes the way back inexact: 3 * 1.18 = 3.54 becomes 4, although the row began at 3.
  // The row with no tax is not touched.
  EXPECT_EQ(tiny.pricePaise, 4);
  EXPECT_EQ(tiny.priceText, "0.04");
  EXPECT_EQ(untaxed.pricePaise, 3);
}

TEST(RowRulesAmounts, PriceForAnAmountUndoesTaxAndDiscounts) {
  struct Case {
    const char* what;
    std::int64_t qtyMilli;
    std::int64_t price;
    std::optional<LineDiscount> discount;
    std::int64_t amount;
    std::optional<std::int64_t> lineTotal;
    std::int64_t expected;
  };
  // With a line total, the discounted value is scaled by amount / total and the discount is then
  // undone: 10000 * 23600 / 21240 = 11111, and 9500 * 10450 / 9500 + 500 = 10950. Without one, the
  // flat discount is added to the amount and divided by the quantity: (1000 + 100) / 3 = 367. A
  // zero quantity leaves the price alone, as there is nothing to divide by.
  const Case cases[] = {
      {"two at 100 less 10 %, 18 % on top", 2000, 10000, LineDiscount{true, 1000}, 23600, 21240, 11111},
      {"one at 100 less 5.00, with tax", 1000, 10000, LineDiscount{false, 500}, 10450, 9500, 10950},
      {"no quantity: the price stays", 0, 10000, std::nullopt, 5000, 5000, 10000},
      {"no line total: amount and flat discount over the quantity", 3000, 100, LineDiscount{false, 100}, 1000,
       std::nullopt, 367},
      {"a line total below 1 counts as none", 2000, 100, std::nullopt, 1000, 0, 500},
      {"never above a price that can be typed", 1, 100, std::nullopt, 99'999'999'999'999, std::nullopt,
       99'999'999'999'999},
  };
  for (const Case& c : cases) {
    BillRow row;
    row.qtyMilli = c.qtyMilli;
    row.pricePaise = c.price;
    row.discount = c.discount;
    EXPECT_EQ(RowRules::priceForAmount(row, c.amount, c.lineTotal), c.expected) << c.what;
  }
}

TEST(RowRulesAmounts, ShowDiscountWritesBothCells) {
  struct Case {
    std::int64_t qtyMilli;
    std::int64_t price;
    std::optional<LineDiscount> discount;
    const char* amountText;
    const char* percentText;
  };
  // Percentages are of price times quantity: 100 off 3 * 333 = 999 is 10.01 %. A flat discount is
  // shown no larger than the gross, so a price of 0 shows "0", and the percentage stays blank
  // because it would divide by zero.
  const Case cases[] = {
      {1000, 10000, std::nullopt, "", ""},
      {2000, 10000, LineDiscount{true, 1250}, "25", "12.5"},
      {1000, 10000, LineDiscount{false, 500}, "5", "5"},
      {3000, 333, LineDiscount{false, 100}, "1", "10.01"},
      {1000, 0, LineDiscount{false, 500}, "0", ""},  // no gross: no percent
  };
  for (const Case& c : cases) {
    BillRow row;
    row.qtyMilli = c.qtyMilli;
    row.pricePaise = c.price;
    row.discount = c.discount;
    // Old texts in both cells show that they are overwritten even when the new text is empty.
    row.discountText = "stale";
    row.discountPctText = "stale";
    RowRules::showDiscount(row);
    EXPECT_EQ(row.discountText, c.amountText) << c.qtyMilli << " x " << c.price;
    EXPECT_EQ(row.discountPctText, c.percentText) << c.qtyMilli << " x " << c.price;
  }
}

TEST(RowRulesAmounts, ReadAndWriteTypedAmounts) {
  // Grouping commas, the rupee sign and outer blanks are accepted. A third decimal or a minus sign
  // gives no value instead of being rounded or dropped.
  const std::pair<const char*, std::optional<std::int64_t>> read[] = {
      {"", std::nullopt},        {"   ", std::nullopt}, {"12.345", std::nullopt}, {"-5", std::nullopt},
      {"1.2.3", std::nullopt},   {"1,200.5", 120050},   {"₹99", 9900},           {" 12.5 ", 1250},
  };
  for (const auto& [text, paise] : read) EXPECT_EQ(RowRules::paise(text), paise) << '"' << text << '"';
  // Trailing zeros go but a zero in the tenths stays: 12050 is "120.5" and 12005 is "120.05".
  // Percentages use the same form, so 1800 reads "18".
  const std::pair<std::int64_t, const char*> written[] = {
      {0, "0"}, {7, "0.07"}, {25, "0.25"}, {12000, "120"}, {12050, "120.5"}, {12005, "120.05"}, {12055, "120.55"},
      {1800, "18"}};
  for (const auto& [paise, text] : written) EXPECT_EQ(RowRules::plain(paise), text) << paise;
}

TEST(RowContextOf, GathersTheKnownPricesTheDraftMayUse) {
  PriceSources sources;
  // Records the lookups in order, so the test sees not just which prices came back but also which
  // sources were left alone.
  std::vector<std::string> asked;
  sources.listPrices = [&asked](const std::string& party) {
    asked.push_back("list " + party);
    return std::vector<LastPrice>{knownPrice(5000)};
  };
  sources.lastPrices = [&asked](const std::string& party, bool supplierSide) {
    asked.push_back(std::string(supplierSide ? "bought " : "sold ") + party);
    return std::vector<LastPrice>{knownPrice(7000)};
  };
  // Puts the item id into the batch id, which shows later that the lookup was made for the right
  // item.
  sources.batches = [](const std::string& itemId) {
    return std::vector<domain::batches::BatchStock>{batchOf("batch-of-" + itemId, "B1", std::nullopt)};
  };
  struct Case {
    const char* kind;
    std::optional<std::string> party;
    bool customerPrices;
    std::vector<std::int64_t> prices;
    std::vector<std::string> asked;
  };
  // Without a party no price source is asked. A sale asks for list prices and, if the shop keeps
  // customer prices, for the last ones sold after them; a purchase asks for the last prices paid
  // and no list.
  const Case cases[] = {
      {"sale", std::nullopt, true, {}, {}},
      {"sale", "p1", false, {5000}, {"list p1"}},
      {"sale", "p1", true, {5000, 7000}, {"list p1", "sold p1"}},
      {"purchase", "p2", false, {7000}, {"bought p2"}},
  };
  for (const Case& c : cases) {
    asked.clear();
    BillDraft draft(false, testing::kindCoded(c.kind), 1);
    draft.partyId = c.party;
    BillRow& batched = *draft.rows.back();
    batched.item = ruledItem();
    batched.item->item.trackBatches = true;
    const auto settings = domain::products::ProductSettings::fromJson(
        std::nullopt, c.customerPrices ? R"({"customer_prices": true})" : "{}");
    // The last argument gives batches already at hand for another item. They are kept, and those
    // of the row's batch-tracked item are added, hence two entries below.
    const RowContext context = RowContext::of(draft, settings, sources, {{"item-new", {}}});
    std::vector<std::int64_t> prices;
    for (const LastPrice& price : context.knownPrices) prices.push_back(price.unitPricePaise);
    // Compared in order, because the first known price that fits is the one a row takes.
    EXPECT_EQ(prices, c.prices) << c.kind;
    EXPECT_EQ(asked, c.asked) << c.kind;
    EXPECT_EQ(context.supplierSide, c.kind == std::string("purchase"));
    // The draft has not decided on a basis, so a sale counts as with tax and a purchase as
    // without.
    EXPECT_EQ(context.pricesIncludeTax, c.kind != std::string("purchase"));
    ASSERT_EQ(context.batches.size(), 2u);
    EXPECT_EQ(context.batches.at("item-kettle").front().id, "batch-of-item-kettle");
  }
}

TEST(RowRulesChoose, PutsTheItemOnTheRowAndPicksItsBatchOnTheSaleSide) {
  ItemStock item = ruledItem();
  item.item.hsnSac = "8516";
  item.item.trackBatches = true;
  item.item.mrpPaise = 12000;
  const auto settings = domain::products::ProductSettings::fromJson(std::nullopt, R"({"mrp": true})");
  RowContext sale = contextOf(false, true);
  sale.settings = settings;
  // The batch that expires first is listed second, so taking the front of the list would fail.
  sale.batches["item-kettle"] = {batchOf("b-late", "B2", "2027-05-01"), batchOf("b-early", "B1", "2026-12-01")};
  BillRow row;
  // Leftovers of an earlier entry, including a half-typed cell text. Choosing an item must clear
  // or replace them, or they would end up on the new item.
  row.typedName = "kettle typed";
  row.unitOverride = "box";
  row.shownUnit = "g";
  row.shownPer = 1000;
  row.serials = {"S1"};
  row.cellText("model_no", "old");
  RowRules::choose(row, item, sale);
  EXPECT_EQ(row.typedName, "Kettle");
  EXPECT_EQ(row.hsnSac, "8516");
  EXPECT_EQ(row.taxRateBp, 1800);
  EXPECT_EQ(row.unitOverride, std::nullopt);
  EXPECT_EQ(row.shownUnit, std::nullopt);
  EXPECT_EQ(row.shownPer, std::nullopt);
  EXPECT_TRUE(row.serials.empty());
  EXPECT_TRUE(row.cellTexts().empty());
  EXPECT_EQ(row.batchId, "b-early");
  // The item's MRP is copied to the row here, with the mrp setting switched on.
  EXPECT_EQ(row.details, (core::JsonObject{{"mrp_paise", 12000}}));

  RowContext purchase = contextOf(true, false);
  purchase.settings = settings;
  purchase.batches = sale.batches;
  // The same row is chosen again on the supplier side, so the batch and MRP from the sale must be
  // cleared and not merely left unset.
  RowRules::choose(row, item, purchase);
  EXPECT_EQ(row.batchId, std::nullopt);
  EXPECT_EQ(row.details, std::nullopt);
}

}  // namespace
}  // namespace tamvio::features::billpage
