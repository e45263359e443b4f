/*
 * Pins down how ProductLine turns an item's units, prices, discounts and stock into what a
 * document line shows. Sizes and quantities are in thousandths, so 1000 is one stock unit, and
 * prices are in paise for one base unit, or for one stock unit where no base counts. The helper
 * items build on each other: pieces() has no base, boxOf() adds one, and boxAndStrip() adds a
 * middle unit. The cases then change a copy step by step, so later expectations in a test depend
 * on the fields set earlier in it.
 */
#include "data/repositories/product_line.h"

#include <gtest/gtest.h>

#include "domain/units/unit_conversion.h"

namespace tamvio::data::repositories {
namespace {

using domain::billing::LineDiscount;

// An item in pieces; the cases add units and prices.
local::Item pieces() {
  local::Item item;
  item.id = "item-1";
  item.name = "Pen";
  item.unit = "pcs";
  item.kind = "product";
  // 600.00 for one pcs here, but for a whole box once boxOf() adds a base unit.
  item.salePricePaise = 60000;
  item.priceIncludesTax = true;
  return item;
}

// With sizeMilli 12000 a box holds 12 pcs. The sale price from pieces() is kept and now stands for
// the full box.
local::Item boxOf(std::int64_t sizeMilli, std::string kind = "product") {
  local::Item item = pieces();
  item.kind = std::move(kind);
  item.baseUnit = "box";
  item.baseSizeMilli = sizeMilli;
  return item;
}

// A box of 100 pcs made of strips of 10, for the cases that need three levels.
local::Item boxAndStrip() {
  local::Item item = boxOf(100000);
  item.midUnit = "strip";
  item.midSizeMilli = 10000;
  return item;
}

// Units are listed from largest to smallest and end with the stock unit at 1000. The default size
// is that of the first entry, so a box of 12 starts at 12000 and a service at 1000.
TEST(ProductLineTest, UnitsFollowTheBaseAndMiddleUnitsThatCount) {
  using Units = std::vector<ProductLine::UnitEntry>;
  EXPECT_EQ(ProductLine::units(pieces()), (Units{{"pcs", 1000}}));
  EXPECT_EQ(ProductLine::units(boxOf(12000)), (Units{{"box", 12000}, {"pcs", 1000}}));
  EXPECT_EQ(ProductLine::units(boxAndStrip()), (Units{{"box", 100000}, {"strip", 10000}, {"pcs", 1000}}));
  // A service sells only in its own unit, but still names its base unit.
  const local::Item service = boxOf(12000, "service");
  EXPECT_EQ(ProductLine::units(service), (Units{{"pcs", 1000}}));
  EXPECT_EQ(ProductLine::defaultSize(service), 1000);
  // The base unit's name and the unit list can disagree for a service, so one can't be derived
  // from the other.
  EXPECT_EQ(ProductLine::baseUnit(service), "box");
  // A base of exactly one stock unit is no unit of its own.
  EXPECT_EQ(ProductLine::units(boxOf(1000)), (Units{{"pcs", 1000}}));
  EXPECT_EQ(ProductLine::baseUnit(boxOf(1000)), "pcs");
  // A middle unit without a base unit is not listed.
  local::Item midOnly = pieces();
  midOnly.midUnit = "strip";
  midOnly.midSizeMilli = 10000;
  EXPECT_EQ(ProductLine::units(midOnly), (Units{{"pcs", 1000}}));

  EXPECT_EQ(ProductLine::defaultSize(boxOf(12000)), 12000);
  EXPECT_EQ(ProductLine::unitName(boxAndStrip(), 10000), "strip");
  // No unit has size 5000, so the name falls back to the stock unit instead of failing.
  EXPECT_EQ(ProductLine::unitName(boxAndStrip(), 5000), "pcs");
}

// Extra packings and count words join the item's own units, again from largest to smallest. A kg
// item also gets g at size 1, a thousandth of a kg. The word Dozen becomes a lower-case level of
// 12 x 1000 = 12000.
TEST(ProductLineTest, CountLevelsStartFromTheUnitsThatCount) {
  using Levels = std::vector<domain::units::CountLevel>;
  local::Item rice = pieces();
  rice.unit = "kg";
  EXPECT_EQ(ProductLine::countLevels(rice, {{"thaila", "kg", 50000}}, {}),
            (Levels{{"thaila", 50000}, {"kg", 1000}, {"g", 1}}));
  // A base unit of size 1000 is no level of its own; a middle unit is.
  EXPECT_EQ(ProductLine::countLevels(boxOf(1000), {}, {{"Dozen", "dz"}}), (Levels{{"dozen", 12000}, {"pcs", 1000}}));
  EXPECT_EQ(ProductLine::countLevels(boxAndStrip(), {}, {}),
            (Levels{{"box", 100000}, {"strip", 10000}, {"pcs", 1000}}));
}

// The result is price x size / base size, with 1000 as the base size where the item has no base
// unit. For the third row that is 100 x 1000 / 3000 = 33.33, giving 33; for the fourth, 5 x 1000 /
// 2000 = 2.5, giving 3.
TEST(ProductLineTest, PricesScaleFromThePriceBaseHalfUp) {
  struct Case {
    std::int64_t base;  // 0: no base unit
    std::int64_t price;
    std::int64_t size;
    std::int64_t expected;
  };
  const Case cases[] = {
      {12000, 60000, 1000, 5000},    // a box of 12 at 600.00: one piece 50.00
      {12000, 60000, 12000, 60000},  // the base itself: unchanged
      {3000, 100, 1000, 33},         // 33.33 rounds down
      {2000, 5, 1000, 3},            // 2.5 rounds up
      {1000, 777, 1000, 777},        // a base of one stock unit
      {0, 1200, 12000, 14400},       // a dozen of an item priced per piece
  };
  for (const Case& c : cases) {
    // A base of 0 picks the item without any base unit, not a box of size 0.
    const local::Item item = c.base == 0 ? pieces() : boxOf(c.base);
    EXPECT_EQ(ProductLine::perUnit(item, c.price, c.size), c.expected) << c.base << " " << c.price << " " << c.size;
  }
}

// The quantity is turned into stock units before it meets the minimum: 2000 in boxes of 12000 is
// 2000 x 12000 / 1000 = 24000. The minimum itself qualifies, so two boxes and 24 single pieces
// both get the wholesale price, while one box does not.
TEST(ProductLineTest, WholesaleAppliesFromItsMinimumInStockUnits) {
  local::Item item = boxOf(12000);
  item.wholesalePricePaise = 48000;
  item.wholesaleMinQtyMilli = 24000;  // two boxes
  item.wholesalePriceIncludesTax = false;
  EXPECT_FALSE(ProductLine::wholesale(item, 1000, 12000));
  EXPECT_TRUE(ProductLine::wholesale(item, 2000, 12000));
  EXPECT_TRUE(ProductLine::wholesale(item, 24000, 1000));
  EXPECT_EQ(ProductLine::salePrice(item, 1000, 12000), 60000);
  EXPECT_EQ(ProductLine::salePrice(item, 2000, 12000), 48000);
  // 30 pieces pass the minimum of 24, and the wholesale box price is scaled to one piece: 48000 /
  // 12 = 4000.
  EXPECT_EQ(ProductLine::salePrice(item, 30000, 1000), 4000);
  EXPECT_TRUE(ProductLine::saleIncludesTax(item, 1000));
  // No unit size is passed, so the quantity counts in the default unit: 2000 is two boxes, which
  // reaches the minimum. As two pieces it would not.
  EXPECT_FALSE(ProductLine::saleIncludesTax(item, 2000));
  // No wholesale tax flag of its own: the sale flag applies.
  item.wholesalePriceIncludesTax = std::nullopt;
  EXPECT_TRUE(ProductLine::saleIncludesTax(item, 2000));
  // A wholesale price without a minimum never applies.
  item.wholesaleMinQtyMilli = std::nullopt;
  EXPECT_FALSE(ProductLine::wholesale(item, 1'000'000, 12000));
  EXPECT_EQ(ProductLine::salePrice(item, 1'000'000, 12000), 60000);
  item.wholesaleMinQtyMilli = 1000;
  // A unit size of 0 raises an exception and yields no price.
  EXPECT_THROW(ProductLine::salePrice(item, 1000, 0), domain::units::UnitArgumentError);
}

// A missing purchase price stays empty and does not become 0. Without a size the price is for the
// whole box; for one piece it is 36000 / 12 = 3000.
TEST(ProductLineTest, PurchasePriceAndDiscounts) {
  local::Item item = boxOf(12000);
  EXPECT_EQ(ProductLine::purchasePrice(item), std::nullopt);
  item.purchasePricePaise = 36000;
  EXPECT_EQ(ProductLine::purchasePrice(item), 36000);
  EXPECT_EQ(ProductLine::purchasePrice(item, 1000), 3000);

  EXPECT_EQ(ProductLine::discount(item, 1000, 12000), std::nullopt);
  item.saleDiscountKind = "percent";
  item.saleDiscountValue = 1000;
  // A percentage does not depend on the quantity or unit, so the stored value comes back
  // unchanged.
  EXPECT_EQ(ProductLine::discount(item, 7000, 1000), (LineDiscount{.percent = true, .value = 1000}));
  item.saleDiscountKind = "amount";
  item.saleDiscountValue = 500;  // per box
  // An amount is stored per base unit and returned for the whole line: two boxes give 2 x 500 =
  // 1000.
  EXPECT_EQ(ProductLine::discount(item, 2000, 12000), (LineDiscount{.percent = false, .value = 1000}));
  EXPECT_EQ(ProductLine::discount(item, 1000, 1000), (LineDiscount{.percent = false, .value = 42}));  // 41.67
  item.saleDiscountValue = 0;
  // A discount of zero counts as no discount, and so does a kind that is neither percent nor
  // amount.
  EXPECT_EQ(ProductLine::discount(item, 2000, 12000), std::nullopt);
  item.saleDiscountValue = 500;
  item.saleDiscountKind = "other";
  EXPECT_EQ(ProductLine::discount(item, 2000, 12000), std::nullopt);
}

TEST(ProductLineTest, DetailsHoldOnlyTheSwitchedOnValues) {
  // Field definitions match the item's custom values by position: Colour goes with custom1, Size
  // with custom2 and Shelf with custom3.
  const auto settings = domain::products::ProductSettings::fromJson(
      R"([{"name":"Colour","on":true},{"name":"Size","on":false},{"name":"Shelf","on":true}])",
      R"({"mrp":true,"description":true,"custom_fields":true})");
  local::Item item = boxOf(12000);
  // Switches alone produce nothing. An item without values gives no details at all, not an empty
  // object.
  EXPECT_EQ(ProductLine::details(item, settings), std::nullopt);
  EXPECT_EQ(ProductLine::details(item, domain::products::ProductSettings{}), std::nullopt);

  item.mrpPaise = 72000;
  item.description = "  Blue ink  ";
  item.custom1 = " Blue ";
  item.custom2 = "Large";  // its field is off
  item.custom3 = "   ";    // blank after trimming
  item.warrantyMonths = 12;
  item.serviceDays = 90;
  // The size scales the MRP like any other price: 72000 for a box of 12 becomes 6000 for a piece.
  const auto details = ProductLine::details(item, settings, 1000);
  ASSERT_TRUE(details.has_value());
  // The dumped text is compared, so the order of the keys is part of what is checked.
  EXPECT_EQ(details->dump(),
            R"({"mrp_paise":6000,"description":"Blue ink","fields":[{"name":"Colour","value":"Blue"}],)"
            R"("warranty_months":12,"service_days":90})");
  EXPECT_EQ((*ProductLine::details(item, settings))["mrp_paise"], 72000);
  // Switches off: only what needs no switch.
  EXPECT_EQ(ProductLine::details(item, domain::products::ProductSettings{})->dump(),
            R"({"warranty_months":12,"service_days":90})");
}

// The quantity is filled from the largest unit down, and whatever remains goes to the stock unit,
// which may be a fraction. 123000 takes one box of 100000, two strips of 10000 and leaves 3 pcs.
// Units with a count of zero are left out, as the strip is for 100500, but a stock of zero still
// reads "0 pcs".
TEST(ProductLineTest, StockTextSpreadsOverTheUnits) {
  struct Case {
    local::Item item;
    std::int64_t qty;
    const char* expected;
  };
  const Case cases[] = {
      {boxOf(12000), 38000, "3 box + 2 pcs"},
      {boxOf(12000), 36000, "3 box"},
      {boxOf(12000), 500, "0.5 pcs"},
      {boxOf(12000), 0, "0 pcs"},
      {boxOf(12000), -3000, "-3 pcs"},
      {boxAndStrip(), 123000, "1 box + 2 strip + 3 pcs"},
      {boxAndStrip(), 100500, "1 box + 0.5 pcs"},
      {pieces(), 2500, "2.5 pcs"},
  };
  for (const Case& c : cases) EXPECT_EQ(ProductLine::stockText(c.item, c.qty), c.expected) << c.qty;
}

}  // namespace
}  // namespace tamvio::data::repositories
