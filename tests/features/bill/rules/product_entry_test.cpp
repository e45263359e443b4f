/*
 * Covers what happens to text typed or scanned into a bill row's product cell. The text is first
 * split into a quantity and a name; the name is then matched against the item list by barcode, by
 * name or, on the customer side, by serial number, and text that matches nothing stays as a free
 * name. Labels printed by a scale take a separate path that reads the product and its weight or
 * price out of the digits. The remaining tests cover the conversions between unit sizes that
 * quantities and prices need.
 */
#include "features/bill/rules/product_entry.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "domain/barcode/ean13.h"
#include "features/bill/rules/bill_draft.h"

namespace tamvio::features::billpage {
namespace {

// Quantities are in thousandths, so at most three decimals are read. If the front part is no such
// number, or the text has a line break in it, the whole trimmed text is the name and the quantity
// is 1000.
TEST(ParseQuantity, ReadsANumberAndStarInFrontOfTheName) {
  struct Case {
    const char* text;
    std::int64_t qtyMilli;
    const char* name;
  };
  // A zero quantity falls back to 1000 but its star is still taken off, unlike 0.0004, which has
  // too many decimals to be a quantity at all. The largest 64-bit value is 9223372036854775807, so
  // 9223372036854775.807 just fits, while .808 would overflow and makes the text a name.
  const Case cases[] = {
      {"3*sugar", 3000, "sugar"},
      {" 2.5 * rice 1kg ", 2500, "rice 1kg"},
      {"0.125*tea", 125, "tea"},
      {"0*milk", 1000, "milk"},
      {"0.0004*salt", 1000, "0.0004*salt"},
      {"1.*soap", 1000, "1.*soap"},
      {"*oil", 1000, "*oil"},
      {"4*", 4000, ""},
      {" 1234 ", 1000, "1234"},
      {"2*two\nlines", 1000, "2*two\nlines"},
      {"99999999999999999999*huge", 1000, "99999999999999999999*huge"},
      {"9223372036854775*edge", std::int64_t{9223372036854775000}, "edge"},
      {"9223372036854776*over", 1000, "9223372036854776*over"},
      {"9223372036854775.808*over", 1000, "9223372036854775.808*over"},
      {"9223372036854775.807*max", std::int64_t{9223372036854775807}, "max"},
      {"", 1000, ""},
      // White space and line breaks are those of the name's trimming.
      {"3\u00a0*\u00a0sugar", 3000, "sugar"},  // no-break spaces around the star
      {"\u30002\u2003*tea\u3000", 2000, "tea"},
      {"\ufeff4*soap", 4000, "soap"},
      {"2*two\u2028lines", 1000, "2*two\u2028lines"},
      {"2*two\u2029lines", 1000, "2*two\u2029lines"},
      {"2*two\u0085lines", 1000, "2*two\u0085lines"},
      {"2*two\vlines", 1000, "2*two\vlines"},
      {"2*two\flines", 1000, "2*two\flines"},
      {"2*two\rlines", 1000, "2*two\rlines"},
      {"2*ends in a break\u2028", 1000, "2*ends in a break"},  // a trailing break is a break too
      {"3*x\n", 1000, "3*x"},
      {"3\u200b*zero width", 1000, "3\u200b*zero width"},  // not white space
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseQuantity(c.text), (QuantityAndName{c.qtyMilli, c.name})) << '"' << c.text << '"';
  }
}

// The row starts with a quantity of 4 to tell a typed quantity from the default: "widget" alone
// must leave the 4 in place, although parseQuantity reports 1000 for it.
TEST(FreeNameRows, TakeTheQuantityTypedInFrontOfTheName) {
  struct Case {
    const char* what;
    const char* text;
    bool enter;
    const char* name;
    std::int64_t qtyMilli;
    const char* qtyText;
  };
  const Case cases[] = {
      {"typed: 3 of widget", "3*widget", false, "widget", 3000, "3"},
      {"enter: 3 of widget", "3*widget", true, "widget", 3000, "3"},
      {"enter: 2.5 with blanks", " 2.5 * loose rice ", true, "loose rice", 2500, "2.5"},
      {"a name alone keeps the typed quantity", "widget", true, "widget", 4000, "4"},
      {"more than three decimals is a name", "1.2345*x", false, "1.2345*x", 4000, "4"},
  };
  for (const Case& c : cases) {
    BillDraft draft(true, DocumentKind::sale, 1);
    BillRow& row = *draft.rows.back();
    row.qtyMilli = 4000;
    row.qtyText = "4";
    row.taxRateBp = 1800;
    if (c.enter) {
      // Taking a free name also clears the tax rate left in the row, here 1800.
      takeFreeName(row, c.text);
      EXPECT_EQ(row.taxRateBp, 0) << c.what;
    } else {
      typeProductText(row, c.text);
      // While typing, the cell keeps the text exactly as entered, star included; only the name and
      // quantity behind it are split.
      EXPECT_EQ(row.productText, c.text) << c.what;
    }
    EXPECT_EQ(row.typedName, c.name) << c.what;
    EXPECT_EQ(row.qtyMilli, c.qtyMilli) << c.what;
    EXPECT_EQ(row.qtyText, c.qtyText) << c.what;
    // A name without an item from the list is enough for the row to become a line of the bill.
    ASSERT_EQ(draft.lines("Shipping / packing").size(), 1u) << c.what;
    EXPECT_EQ(draft.lines("Shipping / packing").front().name, c.name) << c.what;
  }
}

// Typing the held item's exact name keeps the item; any other name lets it go, so the row cannot
// be saved under a product it no longer names. The 2 after the name is part of the name, and the
// quantity stays at 2000.
TEST(FreeNameRows, TypingAnotherNameDropsTheProduct) {
  BillRow row;
  row.item = data::repositories::ItemStock{};
  row.item->item.name = "Kettle";
  row.typedName = "Kettle";
  row.qtyMilli = 2000;
  typeProductText(row, "Kettle");
  EXPECT_TRUE(row.item.has_value());
  typeProductText(row, "Kettle 2");
  EXPECT_FALSE(row.item.has_value());
  EXPECT_EQ(row.typedName, "Kettle 2");
  EXPECT_EQ(row.qtyMilli, 2000);
}

ItemStock stocked(const char* id, const char* name, std::optional<std::string> barcode = std::nullopt) {
  ItemStock product;
  product.item.id = id;
  product.item.name = name;
  product.item.barcode = std::move(barcode);
  return product;
}

// The order of lookup is barcode, then a name that matches one item only, then the serial number.
// The quantity in front is split off before any of them, so "2*C123" finds the cable twice over.
TEST(ProductEntry, EnterFindsBarcodeBeforeNameAndSerialsOnlyOnTheCustomerSide) {
  // "Phone" is held by two names, and one of these also contains the cable's barcode, so both the
  // order of lookup and the rule on several matches are put to the test.
  const std::vector<ItemStock> rows = {stocked("cable", "USB cable", "C123"), stocked("phone", "Phone C123 case"),
                                        stocked("pone", "Phone X"), stocked("tab", "Tablet")};
  const ItemStockList items(rows);
  std::vector<std::string> asked;
  // Stands in for the serial number lookup and records what it is asked. It knows only the
  // normalised form, so " imei 7 " has to arrive as IMEI7.
  const SerialOwner owner = [&asked](const std::string& serial) -> std::optional<std::string> {
    asked.push_back(serial);
    if (serial == "IMEI7") return "tab";
    if (serial == "GONE1") return "binned";  // an item the list does not hold
    return std::nullopt;
  };
  struct Case {
    const char* text;
    bool supplierSide;
    const char* item;  // "" for none
    std::int64_t qtyMilli;
    bool fromSerial;
  };
  const Case cases[] = {
      {"C123", false, "cable", 1000, false},      // a barcode wins over the name holding it
      {"2*C123", false, "cable", 2000, false},
      {"tablet", false, "tab", 1000, false},      // the one name, case ignored
      {"phone", false, "", 0, false},             // two names: a free name
      {" imei 7 ", false, "tab", 1000, true},     // a serial, normalised
      {"3*imei7", false, "tab", 3000, true},
      {"imei7", true, "", 0, false},              // not looked up on a purchase
      {"gone1", false, "", 0, false},             // its item is not sellable
      {"3*", false, "", 0, false},
  };
  for (const Case& c : cases) {
    const auto hit = findProduct(c.text, items, std::nullopt, c.supplierSide, owner);
    if (std::string(c.item).empty()) {
      EXPECT_FALSE(hit) << c.text;
      continue;
    }
    ASSERT_TRUE(hit) << c.text;
    EXPECT_EQ(hit->product->item.id, c.item) << c.text;
    EXPECT_EQ(hit->qtyMilli, c.qtyMilli) << c.text;
    EXPECT_EQ(hit->fromSerial, c.fromSerial) << c.text;
  }
  // Names that match more than once are never taken for serial numbers.
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "PHONE"), 0);
}

// Suggestions use the text after the quantity, ignore case and stop at ten. Thirteen items are in
// the list, so an empty search shows the first ten in list order.
TEST(ProductEntry, SuggestionsHoldNameOrExactBarcodeMatchesInListOrder) {
  std::vector<ItemStock> rows;
  for (int i = 0; i < 12; ++i) {
    rows.push_back(stocked(("id" + std::to_string(i)).c_str(), ("Item " + std::to_string(i)).c_str()));
  }
  rows.push_back(stocked("soap", "Soap", "8901"));
  const ItemStockList items(rows);
  const auto ids = [](const std::vector<const ItemStock*>& found) {
    std::vector<std::string> out;
    for (const ItemStock* product : found) out.push_back(product->item.id);
    return out;
  };
  EXPECT_EQ(productSuggestions("", items, std::nullopt).size(), 10u);
  EXPECT_EQ(ids(productSuggestions("2*", items, std::nullopt)).front(), "id0");
  EXPECT_EQ(ids(productSuggestions("ITEM 1", items, std::nullopt)), (std::vector<std::string>{"id1", "id10", "id11"}));
  EXPECT_EQ(ids(productSuggestions("3*8901", items, std::nullopt)), std::vector<std::string>{"soap"});
  EXPECT_TRUE(productSuggestions("890", items, std::nullopt).empty());  // a barcode matches only whole
  // Once the row holds the item named exactly, the list stays closed.
  EXPECT_TRUE(productSuggestions("Soap", items, std::string("Soap")).empty());
  // As soon as the text differs from the held name, the list opens again, with the held item among
  // the matches.
  EXPECT_EQ(ids(productSuggestions("Soa", items, std::string("Soap"))), std::vector<std::string>{"soap"});
}

// Serials count single pieces: 3 of them in a unit of 2 pieces are 1.5 units, 3 x 1000 x 1000 /
// 2000 = 1500. Three in a unit of seven leave a remainder that thousandths cannot hold, so there
// is no value, and neither is there for no serials.
TEST(ProductEntry, SerialsSetTheQuantityOnlyWhenTheyFillWholeUnits) {
  struct Case {
    std::size_t count;
    std::int64_t unitSizeMilli;
    std::optional<std::int64_t> qtyMilli;
  };
  const Case cases[] = {
      {3, 1000, 3000}, {3, 2000, 1500}, {3, 7000, std::nullopt}, {0, 1000, std::nullopt}, {4, 500, 8000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(serialQuantity(c.count, c.unitSizeMilli), c.qtyMilli) << c.count << " in " << c.unitSizeMilli;
  }
}

TEST(ProductEntry, PricesMoveBetweenUnitSizes) {
  struct Case {
    std::int64_t price, from, to, recent, ownPrice;
  };
  // recent: the price from `from` for a row in `to` (half away from zero);
  // ownPrice: a row's price in `from` per base unit `to` (half up).
  const Case cases[] = {
      {1250, 1000, 10000, 12500, 12500},  // a pcs price for a box of 10
      {1000, 3000, 1000, 333, 333},
      {1001, 2000, 1000, 501, 501},        // 500.5 rounds up
      {999, 1000, 1000, 999, 999},
  };
  // The price is multiplied by the target size and divided by the source size: 1250 x 10000 / 1000
  // = 12500. The two ways of rounding would part only at a negative half, which no case here has.
  for (const Case& c : cases) {
    EXPECT_EQ(priceForSize(c.price, c.from, c.to), c.recent) << c.price << " " << c.from << "->" << c.to;
    EXPECT_EQ(pricePerBase(c.price, c.from, c.to), c.ownPrice) << c.price << " " << c.from << "->" << c.to;
  }
  data::local::Item item;
  // The base size counts only with both a unit and a size above zero; otherwise it is 1000, one
  // single unit, so that later divisions never meet a zero.
  EXPECT_EQ(baseSizeOf(item), 1000);
  item.baseSizeMilli = 12000;
  EXPECT_EQ(baseSizeOf(item), 1000);  // a size without its unit counts for nothing
  item.baseUnit = "dozen";
  EXPECT_EQ(baseSizeOf(item), 12000);
  item.baseSizeMilli = 0;
  EXPECT_EQ(baseSizeOf(item), 1000);
}

}  // namespace
}  // namespace tamvio::features::billpage

namespace tamvio::features::billpage {
namespace {

// Adds the EAN-13 check digit to twelve digits, so the cases below can spell out just the prefix,
// code and value.
std::string label(const std::string& twelve) {
  return twelve + char('0' + domain::barcode::Ean13::checkDigit(twelve));
}

ItemStock weighed(const char* barcode, const char* unit, std::int64_t pricePaise) {
  ItemStock row;
  row.item.id = std::string("item-") + barcode;
  row.item.name = std::string("Loose ") + barcode;
  row.item.kind = "product";
  row.item.barcode = barcode;
  row.item.unit = unit;
  row.item.salePricePaise = pricePaise;
  return row;
}

// A label reads as two digits of prefix, five of code, five of value and a check digit: 20 00123
// 01250. Leading zeros of the code do not count, so both 0123 and 123 fit and the first in the
// list wins. As a weight, 01250 is 1250 g, or 1.25 kg; as a price it is 1250 paise, which at 25000
// per kg makes 0.05 kg, stored as 50.
TEST(ScaleLabels, MatchTheFirstProductOfTheCodeAndReadItsWeightOrPrice) {
  using domain::barcode::ScaleFormat;
  using domain::barcode::ScaleValue;
  const ScaleFormat weight{"20", 5, ScaleValue::weight};
  const ScaleFormat price{"20", 5, ScaleValue::price};
  ItemStock wholesale = weighed("555", "kg", 25000);
  // A price label was worked out at the shop's price: a wholesale price must not change the quantity.
  wholesale.item.wholesalePricePaise = 20000;
  // With a minimum of one thousandth, nearly any quantity would earn the wholesale price; using it
  // would give 1250 / 20000 = 0.0625 instead of the expected 0.05.
  wholesale.item.wholesaleMinQtyMilli = 1;
  // Sold by the bag of 50 kg: a label of 25000 g is 25 kg, half a bag, so the quantity is 500.
  ItemStock withBase = weighed("777", "bag", 250000);
  withBase.item.baseUnit = "kg";
  withBase.item.baseSizeMilli = 50000;
  const ItemStockList items(std::vector<ItemStock>{weighed("0123", "kg", 25000), weighed("123", "kg", 99),
                                                   weighed("42", "G", 500), weighed("9", "kg", 0), wholesale, withBase});
  struct Case {
    const char* what;
    std::string text;
    std::optional<ScaleFormat> format;
    const char* item;  // null: no match
    std::int64_t qtyMilli;
  };
  const std::string dal = label("200012301250");
  const std::vector<Case> cases{
      {"a weight label, the first of two codes", dal, weight, "item-0123", 1250},
      {"the same digits as a price", dal, price, "item-0123", 50},
      {"no layout", dal, std::nullopt, nullptr, 0},
      {"a wrong check digit", dal.substr(0, 12) + char('0' + (dal[12] - '0' + 1) % 10), weight, nullptr, 0},
      {"another prefix", label("210012301250"), weight, nullptr, 0},
      {"no product with the code", label("200099901250"), weight, nullptr, 0},
      {"grams in a capital unit", label("200004201250"), weight, "item-42", 1250000},
      {"no sale price for a price label", label("200000901250"), price, nullptr, 0},
      {"a weight of nothing", label("200012300000"), weight, nullptr, 0},
      {"the retail price, not the wholesale one", label("200055501250"), price, "item-555", 50},
      {"weight in the base unit's size", label("200077725000"), weight, "item-777", 500},
  };
  for (const Case& test : cases) {
    const auto hit = scaleMatch(test.text, items, test.format);
    if (test.item == nullptr) {
      EXPECT_FALSE(hit.has_value()) << test.what;
      continue;
    }
    ASSERT_TRUE(hit.has_value()) << test.what;
    EXPECT_EQ(hit->product->item.id, test.item) << test.what;
    EXPECT_EQ(hit->qtyMilli, test.qtyMilli) << test.what;
  }
}

}  // namespace
}  // namespace tamvio::features::billpage
