/*
 * Checks what happens to a bill row when its cells are edited: unit, quantity, price, discounts,
 * line amount, tax rate, serials and prices taken from earlier bills. Quantities are whole
 * thousandths and money is whole paise, so 1000 is one unit and 10000 is 100.00. Most tests put an
 * item on a row through RowRules::choose or set the fields directly, make one edit, and then
 * compare the numbers with the texts kept beside them. The last tests decide when a customer's own
 * price may be saved and in which unit it is kept.
 */
#include "features/bill/rules/row_editing.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "draft_rows.h"
#include "l10n/app_localizations.h"

namespace tamvio::features::billpage {
namespace {

using data::repositories::ItemStock;
using data::repositories::RecentPrice;

// The id is built from the unit, so "pcs" gives "item-pcs", which the special price tests rely on.
// The unit is moved from only after the id and name have used it.
ItemStock stockedIn(std::string unit, std::int64_t pricePaise) {
  ItemStock stock;
  stock.item.id = "item-" + unit;
  stock.item.name = "Sold in " + unit;
  stock.item.unit = std::move(unit);
  stock.item.kind = "product";
  stock.item.salePricePaise = pricePaise;
  stock.item.priceIncludesTax = true;
  return stock;
}

std::vector<std::string> idsOf(const std::vector<RowUnitChoice>& choices) {
  std::vector<std::string> ids;
  for (const RowUnitChoice& choice : choices) ids.push_back(choice.id());
  return ids;
}

// In an id, "u:" is a unit the line records, with its size in thousandths of the stock unit, and
// "s:" is one that is merely typed and shown. An empty name after the size stands for the item's
// own unit.
TEST(RowUnits, OfferTheItemsUnitsThenEverydayOnesItLacks) {
  struct Case {
    const char* what;
    data::local::Item item;
    std::vector<std::string> ids;
  };
  // A bag holds 50 kg, so its size is 50000 and it comes before kg itself.
  ItemStock bagged = stockedIn("kg", 0);
  bagged.item.baseUnit = "bag";
  bagged.item.baseSizeMilli = 50000;
  ItemStock grams = stockedIn("kg", 0);
  grams.item.baseUnit = "g";  // a base unit the everyday list would offer: not twice
  grams.item.baseSizeMilli = 1;
  const Case cases[] = {
      {"kg: g typed and shown, qtl recorded", stockedIn("kg", 0).item, {"u:1000:", "s:1000:1000:g", "u:100000:qtl"}},
      {"pcs: dozen recorded", stockedIn("pcs", 0).item, {"u:1000:", "u:12000:dozen"}},
      {"a bag of 50 kg, then kg and its everyday units",
       bagged.item,
       {"u:50000:", "u:1000:", "s:1000:1000:g", "u:100000:qtl"}},
      {"an item that has grams already", grams.item, {"u:1:", "u:1000:", "u:100000:qtl"}},
      {"a unit without everyday offers", stockedIn("set", 0).item, {"u:1000:"}},
  };
  for (const Case& c : cases) EXPECT_EQ(idsOf(rowUnitChoices(c.item)), c.ids) << c.what;
}

TEST(RowUnits, GramsAreTypedOnAKgRowAndTheLineCarriesThem) {
  BillDraft draft(true, DocumentKind::sale, 1);
  RowContext context;
  // The draft already has an empty row to work on. Rows are held through pointers, so this
  // reference does not depend on where the list stores its elements.
  BillRow& row = *draft.rows.back();
  RowRules::choose(row, stockedIn("kg", 6000), context);
  const std::vector<RowUnitChoice> choices = rowUnitChoices(row.item->item);
  EXPECT_EQ(rowUnitId(row), "u:1000:");

  chooseRowUnit(row, choices[1], context);  // g
  // One kg shows as 1000 g, so 250 typed is 250 * 1000 / 1000 = 250 thousandths of a kg.
  typeRowQuantity(draft, row, "250", context);
  EXPECT_EQ(row.qtyMilli, 250);  // 0.25 kg
  EXPECT_EQ(row.qtyText, "250");
  EXPECT_EQ(row.pricePaise, 6000);  // still per kg
  EXPECT_EQ(row.unitName(), "kg");
  EXPECT_EQ(rowUnitId(row), "s:1000:1000:g");
  // The line still records kg with a quantity of 250; the grams survive in the details alone, as
  // the unit shown and how many of it make one kg.
  const auto line = draft.lines("Shipping / packing").front();
  EXPECT_EQ(line.qtyMilli, 250);
  EXPECT_EQ(line.unit, "kg");
  EXPECT_EQ(line.details, (core::JsonObject{{"shown_unit", "g"}, {"shown_per", 1000}}));

  // Changing the unit keeps the typed text and reads it again, so 250 now means 250 * 1000 =
  // 250000.
  chooseRowUnit(row, choices[0], context);  // kg again: the typed 250 now counts in kg
  EXPECT_EQ(row.qtyMilli, 250000);
  EXPECT_EQ(row.qtyText, "250");
  EXPECT_EQ(row.shownUnit, std::nullopt);
  EXPECT_EQ(draft.lines("Shipping / packing").front().details, std::nullopt);

  // A quintal is 100 kg. It becomes the row's real unit, so the price follows it: 6000 * 100 =
  // 600000 paise.
  chooseRowUnit(row, choices[2], context);  // qtl, recorded as the row's unit
  EXPECT_EQ(row.unitSizeMilli, 100000);
  EXPECT_EQ(row.unitName(), "qtl");
  EXPECT_EQ(row.pricePaise, 600000);
  EXPECT_EQ(rowUnitId(row), "u:100000:qtl");
}

TEST(RowUnits, ATypedRowOffersTheShopsUnitsAndKeepsItsOwn) {
  // The third argument holds the shop's own units, which come after the built-in ones.
  const auto settings = domain::products::ProductSettings::fromJson(
      std::nullopt, std::nullopt, R"([{"name": "Bora", "short": "bora"}])");
  BillRow row;
  row.typedName = "Rice";
  const auto codes = [](const std::vector<domain::units::UnitChoice>& choices) {
    std::vector<std::string> all;
    for (const auto& choice : choices) all.push_back(choice.code);
    return all;
  };
  const std::vector<std::string> plain = codes(typedRowUnits(settings, row));
  EXPECT_EQ(plain.back(), "bora");
  EXPECT_EQ(std::count(plain.begin(), plain.end(), "pcs"), 1);
  // A unit on the row that the list lacks is added at the end; otherwise the row's present unit
  // could not be shown as chosen.
  row.unitOverride = "tin";
  const std::vector<std::string> withOwn = codes(typedRowUnits(settings, row));
  EXPECT_EQ(withOwn.size(), plain.size() + 1);
  EXPECT_EQ(withOwn.back(), "tin");
}

TEST(RowQuantity, ReadsTheTextAndCarriesItToTheContainerRow) {
  BillDraft draft(true, DocumentKind::sale, 1);
  RowContext context;
  ItemStock crate = stockedIn("pcs", 500);
  crate.item.id = "item-crate";
  ItemStock bottles = stockedIn("pcs", 2000);
  // This link is what makes a crate row follow the number of bottles.
  bottles.item.containerItemId = "item-crate";
  // The references stay usable while keepEmptyRow adds rows, because the draft holds its rows
  // through pointers.
  BillRow& sold = *draft.rows.back();
  RowRules::choose(sold, bottles, context);
  draft.keepEmptyRow();
  BillRow& container = *draft.rows.back();
  RowRules::choose(container, crate, context);
  draft.keepEmptyRow();
  BillRow& otherUnit = *draft.rows.back();
  RowRules::choose(otherUnit, crate, context);
  // Set after choosing, since choose decides the row's unit itself.
  otherUnit.unitSizeMilli = 12000;
  draft.keepEmptyRow();

  // Both the number and the text of the crate row must change, or its cell would show an old
  // quantity.
  typeRowQuantity(draft, sold, "3", context);
  EXPECT_EQ(container.qtyMilli, 3000);
  EXPECT_EQ(container.qtyText, "3");
  EXPECT_EQ(otherUnit.qtyMilli, 1000);  // a container row in another unit does not follow

  // Unreadable text counts as zero but stays in the cell as typed.
  typeRowQuantity(draft, sold, "3x", context);
  EXPECT_EQ(sold.qtyMilli, 0);
  EXPECT_EQ(sold.qtyText, "3x");
}

// The starting row is two at 100.00 less 10 %: gross 200.00, discount 20.00, net 180.00, and
// 212.40 with 18 % tax on top.
TEST(RowMoneyCells, TypingKeepsTheOtherCellsInStep) {
  enum class Cell { price, percent, amount, line };
  struct Case {
    const char* what;
    Cell cell;
    const char* text;
    std::optional<domain::billing::LineDiscount> discount;
    std::int64_t price;
    const char* priceText;
    const char* percentText;
    const char* amountText;
    bool priceByHand;
    bool discountByHand;
  };
  using D = domain::billing::LineDiscount;
  // A price of 150 makes the gross 300.00, so 10 % becomes 30. An amount of 5 on a gross of 200.00
  // is 2.5 %. A line amount of 236 scales the price by 236 / 212.40, giving 111.11, and 10 % of
  // 222.22 is 22.22. The cell being typed in keeps its text even when the value is capped or
  // unreadable, as with 150 %.
  const Case cases[] = {
      {"price: discount cells follow", Cell::price, "150", D{true, 1000}, 15000, "150", "10", "30", true, false},
      {"price that is no amount: 0", Cell::price, "1.2.3", D{true, 1000}, 0, "1.2.3", "10", "0", true, false},
      {"percent 12.5", Cell::percent, "12.5", D{true, 1250}, 10000, "", "12.5", "25", false, true},
      {"percent 150 is held at 100", Cell::percent, "150", D{true, 10000}, 10000, "", "150", "200", false, true},
      {"percent 0 removes it", Cell::percent, "0", std::nullopt, 10000, "", "0", "", false, true},
      {"amount 5", Cell::amount, "5", D{false, 500}, 10000, "", "2.5", "5", false, true},
      {"amount 0 removes it and shows 0 %", Cell::amount, "0", std::nullopt, 10000, "", "0", "0", false, true},
      {"amount that is no amount", Cell::amount, "x", std::nullopt, 10000, "", "", "x", false, true},
      {"line amount: the price that gives it", Cell::line, "236", D{true, 1000}, 11111, "111.11", "10", "22.22", true,
       false},
      {"line amount that is no amount: nothing", Cell::line, "abc", D{true, 1000}, 10000, "", "10", "20", false,
       false},
  };
  for (const Case& c : cases) {
    BillRow row;
    row.typedName = "Thermos";
    row.qtyMilli = 2000;
    row.pricePaise = 10000;
    row.discount = domain::billing::LineDiscount{true, 1000};
    // Fills both discount texts first, so that a case which must change nothing can still expect
    // "10" and "20".
    RowRules::showDiscount(row);
    switch (c.cell) {
      case Cell::price: typeRowPrice(row, c.text); break;
      case Cell::percent: typeRowDiscountPercent(row, c.text); break;
      case Cell::amount: typeRowDiscountAmount(row, c.text); break;
      case Cell::line: typeRowAmount(row, c.text, 21240); break;  // 18 % on top of 180.00
    }
    EXPECT_EQ(row.discount, c.discount) << c.what;
    EXPECT_EQ(row.pricePaise, c.price) << c.what;
    // The price was set without its text, so an empty text here shows that editing a discount does
    // not write the price cell.
    EXPECT_EQ(row.priceText, c.priceText) << c.what;
    EXPECT_EQ(row.discountPctText, c.percentText) << c.what;
    EXPECT_EQ(row.discountText, c.amountText) << c.what;
    // Typing a price marks it as set by hand even when the text is unreadable, while an unreadable
    // line amount leaves both marks untouched.
    EXPECT_EQ(row.priceByHand, c.priceByHand) << c.what;
    EXPECT_EQ(row.discountByHand, c.discountByHand) << c.what;
  }
}

TEST(RowTaxChoices, OfferEachRateOnceAndTheUsualOnesToSuppliers) {
  const auto texts = l10n::localizationsFor("en");
  auto rate = [](std::string label, std::int64_t rateBp, bool active) {
    data::local::TaxRate row;
    row.label = std::move(label);
    row.rateBp = rateBp;
    row.isActive = active;
    return row;
  };
  // Two entries share 18 % and must give a single choice, which carries the second one's label.
  // The zero rate appears as "No GST" whatever its own label says.
  const std::vector<data::local::TaxRate> rates{rate("GST 18%", 1800, true), rate("GST 5%", 500, true),
                                                rate("Old 12%", 1200, false), rate("GST 18% (services)", 1800, true),
                                                rate("Zero", 0, true)};
  auto shown = [](const std::vector<RowTaxChoice>& choices) {
    std::vector<std::string> texts;
    for (const RowTaxChoice& choice : choices) texts.push_back(choice.chosenText + "|" + choice.menuText);
    return texts;
  };
  EXPECT_EQ(shown(rowTaxChoices(rates, false, 1800, *texts)),
            (std::vector<std::string>{"0%|No GST", "18%|GST 18% (services)", "5%|GST 5%"}));
  // The row already has 12 %, so that rate is offered although its entry is inactive, with a plain
  // percentage as its label.
  EXPECT_EQ(shown(rowTaxChoices(rates, false, 1200, *texts)),
            (std::vector<std::string>{"0%|No GST", "18%|GST 18% (services)", "5%|GST 5%", "12%|12%"}));
  // For a supplier the usual rates are added after the shop's own. The row's 12 % is among them
  // and must not be listed twice.
  EXPECT_EQ(shown(rowTaxChoices(rates, true, 1200, *texts)),
            (std::vector<std::string>{"0%|No GST", "18%|GST 18% (services)", "5%|GST 5%", "0.25%|0.25%", "3%|3%",
                                      "12%|12%", "28%|28%", "40%|40%"}));
}

TEST(RowCellMessage, SaysWhenARowIsTooLargeToWorkOut) {
  const auto texts = l10n::localizationsFor("en");
  BillRow row;
  row.typedName = "Sand";
  // Quantity times price is about 10^26 here, far beyond a 64-bit integer. With a price of 100 the
  // product is about 10^14, which fits.
  row.qtyMilli = 999'999'999'000;
  row.pricePaise = 99'999'999'999'999;
  EXPECT_EQ(rowCellMessage(row, *texts), "Too large to work out: check the quantity and the price");
  row.pricePaise = 100;
  EXPECT_EQ(rowCellMessage(row, *texts), std::nullopt);
}

TEST(RowSerials, SetTheQuantityOnlyWhenTheCountFitsTheUnit) {
  struct Case {
    std::int64_t unitSizeMilli;
    std::int64_t qtyAfter;
  };
  // Three serials are three pieces. In a unit of two pieces that is 1.5, stored as 1500; in a unit
  // of seven it is 428.57 thousandths, which cannot be stored exactly, so the quantity stays at
  // 1000.
  const Case cases[] = {{1000, 3000}, {2000, 1500}, {7000, 1000}};
  for (const Case& c : cases) {
    BillRow row;
    RowRules::choose(row, stockedIn("pcs", 1000), RowContext{});
    row.unitSizeMilli = c.unitSizeMilli;
    takeSerials(row, {"S1", "S2", "S3"}, RowContext{});
    EXPECT_EQ(row.serials.size(), 3u);
    EXPECT_EQ(row.qtyMilli, c.qtyAfter) << c.unitSizeMilli;
  }
  BillRow box;
  box.unitSizeMilli = 2500;
  box.qtyMilli = 3000;
  EXPECT_EQ(serialPieces(box), 7);  // 7.5 pieces: the whole ones
  // Multiplying these two gives about 10^21, which does not fit 64 bits, so there is no count
  // instead of a wrapped one.
  box.qtyMilli = 999'999'999'000;
  box.unitSizeMilli = 1'000'000'000;
  EXPECT_EQ(serialPieces(box), std::nullopt);

  BillRow none;
  none.qtyMilli = 4000;
  // Taking an empty list of serials must not set the quantity to zero.
  takeSerials(none, {}, RowContext{});
  EXPECT_EQ(none.qtyMilli, 4000);
}

TEST(RowRecentPrices, ScaleToTheRowAndOnlyOnTheBillsTaxBasis) {
  BillDraft draft(true, DocumentKind::sale, 1);  // undecided on a sale: with tax
  BillRow& row = *draft.rows.back();
  RowRules::choose(row, stockedIn("pcs", 1000), RowContext{});
  row.unitSizeMilli = 10000;  // a box of ten
  RecentPrice perPiece{.number = "INV-1", .billDate = "2026-03-02", .unit = "pcs", .unitSizeMilli = 1000,
                       .unitPricePaise = 1234, .priceIncludesTax = true};
  // The old price was for one piece and the row sells ten: 1234 * 10 = 12340.
  EXPECT_EQ(recentPriceForRow(row, perPiece), 12340);
  EXPECT_TRUE(recentPricePickable(draft, perPiece));
  // The same price on the other tax basis cannot be picked, since the draft counts its prices as
  // including tax.
  perPiece.priceIncludesTax = false;
  EXPECT_FALSE(recentPricePickable(draft, perPiece));

  row.discount = domain::billing::LineDiscount{true, 1000};
  // Picking a price counts as setting it by hand, so later refreshes keep it, and the discount
  // amount is worked out anew.
  takeRecentPrice(row, 12340);
  EXPECT_TRUE(row.priceByHand);
  EXPECT_EQ(row.priceText, "123.4");
  EXPECT_EQ(row.discountText, "12.34");  // 10 % of one box
}

TEST(RowOwnPrice, IsOfferedOnlyForAByHandPriceToACustomer) {
  struct Case {
    const char* what;
    const char* kind;
    bool byHand;
    bool editable;
    bool mayEditItems;
    std::optional<std::string> partyType;
    bool offered;
  };
  // The refused cases each break one condition of an accepted one, so a failure points at the
  // condition that was lost. An unknown party type counts as a refusal.
  const Case cases[] = {
      {"a sale to a customer", "sale", true, true, true, "customer", true},
      {"a quote to a party of both kinds", "quotation", true, true, true, "both", true},
      {"a delivery slip", "delivery_challan", true, true, true, "customer", true},
      {"the price came by the rules", "sale", false, true, true, "customer", false},
      {"a supplier bill", "purchase", true, true, true, "customer", false},
      {"party prices switched off", "sale", true, false, true, "customer", false},
      {"no right to edit items", "sale", true, true, false, "customer", false},
      {"the party is a supplier", "sale", true, true, true, "supplier", false},
      {"the party is not loaded yet", "sale", true, true, true, std::nullopt, false},
  };
  for (const Case& c : cases) {
    BillDraft draft(false, testing::kindCoded(c.kind), 1);
    draft.partyId = "party-1";
    BillRow& row = *draft.rows.back();
    row.item = stockedIn("pcs", 0);
    row.priceByHand = c.byHand;
    EXPECT_EQ(offersSaveOwnPrice(draft, row, c.editable, c.mayEditItems, c.partyType), c.offered) << c.what;
  }
}

TEST(RowOwnPrice, TheSpecialPriceShowsForTheRowsUnitUntilAPriceIsTyped) {
  BillDraft draft(false, DocumentKind::sale, 1);
  draft.partyId = "party-1";
  BillRow& row = *draft.rows.back();
  row.item = stockedIn("pcs", 0);
  auto special = [](std::int64_t sizeMilli, std::int64_t paise) {
    data::repositories::LastPrice price;
    price.itemId = "item-pcs";
    price.unitSizeMilli = sizeMilli;
    price.unitPricePaise = paise;
    return price;
  };
  const auto dozen = special(12000, 11000);
  const auto piece = special(1000, 950);  // the party's own, before its list's
  const auto listed = special(1000, 990);
  // The order matters: two entries are for one piece, and the first must win over the listed 990.
  const std::vector<data::repositories::LastPrice> prices{dozen, piece, listed};
  EXPECT_EQ(specialPriceOf(draft, row, prices), piece);
  // The lookup matches the row's unit size, so a dozen finds its own price and not twelve times
  // the piece price.
  row.unitSizeMilli = 12000;
  EXPECT_EQ(specialPriceOf(draft, row, prices), dozen);
  row.priceByHand = true;
  EXPECT_EQ(specialPriceOf(draft, row, prices), std::nullopt);
  row.priceByHand = false;
  draft.kind = DocumentKind::purchase;
  EXPECT_EQ(specialPriceOf(draft, row, prices), std::nullopt);
}

TEST(RowOwnPrice, IsKeptPerTheItemsPriceBase) {
  struct Case {
    std::optional<std::int64_t> baseSize;
    std::int64_t rowSize;
    std::int64_t price;
    std::int64_t perBase;
  };
  // The kept price is price * base size / row size, with one stock unit as the base when the item
  // has none. A dozen at 12000 gives 1000 a piece, 16000 for 1000 with a base of 250 gives 4000,
  // and 1000 for three gives 333 after rounding.
  const Case cases[] = {{std::nullopt, 1000, 5000, 5000}, {std::nullopt, 12000, 12000, 1000},
                        {250, 1000, 16000, 4000},         {250, 250, 4000, 4000},
                        {std::nullopt, 3000, 1000, 333}};
  for (const Case& c : cases) {
    BillDraft draft(false, DocumentKind::sale, 1);
    draft.partyId = "party-1";
    BillRow& row = *draft.rows.back();
    row.item = stockedIn("pcs", 0);
    if (c.baseSize) {
      row.item->item.baseUnit = "pack";
      row.item->item.baseSizeMilli = c.baseSize;
    }
    row.unitSizeMilli = c.rowSize;
    row.pricePaise = c.price;
    const auto own = ownPriceOf(draft, row);
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own->pricePaise, c.perBase) << c.rowSize;
    EXPECT_EQ(own->partyId, "party-1");
    EXPECT_EQ(own->itemId, "item-pcs");
    EXPECT_TRUE(own->includesTax);  // undecided counts as with tax
  }
  // Without a party on the draft there is nobody to keep the price for.
  BillDraft walkIn(true, DocumentKind::sale, 1);
  walkIn.rows.back()->item = stockedIn("pcs", 0);
  EXPECT_EQ(ownPriceOf(walkIn, *walkIn.rows.back()), std::nullopt);
}

}  // namespace
}  // namespace tamvio::features::billpage
