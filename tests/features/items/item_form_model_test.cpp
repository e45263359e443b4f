// The item form's rules without widgets: prices per unit level, the
// above-MRP check, the opening stock read from what was typed, and the
// columns a save sends for a new item and for an edit.
#include "features/items/item_form_model.h"

#include <gtest/gtest.h>

#include "l10n/areas/items_tests.h"

namespace tamvio::features::items {
namespace {

using domain::products::ProductSettings;
using domain::products::UnitConversionRule;
using domain::units::ProductUnits;
using Json = nlohmann::ordered_json;

// Sizes are in thousandths, so 10000 means a box of 10 pcs and 3000 a box of 3. The box is the
// unit prices are stored in; the piece is the smaller level a price may be typed in.
const ProductUnits boxOf10{"box", "pcs", 10000};
const ProductUnits boxOf3{"box", "pcs", 3000};

// The switches are JSON text such as {"mrp": true}, so each test turns on just the settings it
// needs and "{}" names none.
ProductSettings switchedOn(std::string_view switches) {
  return ProductSettings::fromJson(std::nullopt, std::string(switches));
}

// The stored side for the edit tests, which compare the form against it. Its numbers are relied on
// below: a price of 25000 paise a box and a running-low level of two boxes.
data::local::Item storedItem() {
  data::local::Item item;
  item.id = "item-1";
  item.name = "Cable";
  item.unit = "pcs";
  item.salePricePaise = 25000;
  item.priceIncludesTax = true;
  item.trackStock = true;
  item.kind = "product";
  // A size that is no whole multiple of the middle one: 25000 over 3000.
  item.baseUnit = "box";
  item.baseSizeMilli = 25000;
  item.midUnit = "strip";
  item.midSizeMilli = 3000;
  item.brand = "Volt";
  // 50000 thousandths is 50 pcs, which is 2 boxes of 25. Cases that change the units work from
  // that 2, not from the 50.
  item.lowStockMilli = 50000;
  return item;
}

class ItemFormModelTest : public ::testing::Test {
protected:
  // Expected messages are mostly taken from these same texts, so the tests pin which message
  // appears rather than its wording. The few literal English strings need this to stay "en".
  std::unique_ptr<l10n::AppLocalizations> texts = l10n::localizationsFor("en");

  // The form opened on the item, as the screen fills it.
  ItemFormFacts editFacts(const data::local::Item& item, std::string_view switches = "{}") {
    // An edit is told from a new item by the loaded item: with it present, only columns that
    // differ from it are sent.
    ItemFormFacts facts;
    facts.settings = switchedOn(switches);
    facts.seesCost = true;
    facts.loaded = item;
    return facts;
  }
};

// Goes both ways: typed text to paise per base unit, then that amount back to text at the same
// level. The second leg catches rounding that the first would hide.
TEST_F(ItemFormModelTest, TypedPricesAreStoredPerBaseUnitAndShownPerLevel) {
  struct Case {
    ProductUnits units;
    int level;
    const char* typed;
    std::optional<std::int64_t> stored;
    const char* shownAgain;
  };
  // At level 1 of a box of 10, "5" is 500 paise a piece, stored as 500 x 10 = 5000 a box, and 5000
  // / 10 shows as 5.00 again. For the box of 3, 1 paisa a piece is stored as 3.
  const Case cases[] = {
      {ProductUnits{"pcs"}, 0, "120.50", 12050, "120.50"},  // one unit: as typed
      {boxOf10, 1, "5", 5000, "5.00"},                       // per piece: a box is 10 of them
      {boxOf10, 0, "50", 5000, "50.00"},
      {boxOf3, 1, "0.01", 3, "0.01"},                        // the smallest price survives the round trip
      {boxOf10, 1, "1.2.3", std::nullopt, ""},               // no amount
  };
  for (const Case& c : cases) {
    ItemFormValues values;
    values.units = c.units;
    // The levels are indexed by price kind, and slot 0 is the one read for the sale price.
    values.levels[0] = c.level;
    values.salePrice = c.typed;
    const auto stored = typedBase(values, PriceKind::sale);
    EXPECT_EQ(stored, c.stored) << c.typed;
    // Text that is no amount gives an empty result, which must not be dereferenced for the way
    // back.
    if (!stored) continue;
    const auto levels = priceLevels(c.units);
    EXPECT_EQ(priceAtLevel(*stored, levelSize(levels, c.level), c.units.baseSizeMilli()), c.shownAgain) << c.typed;
  }
  // 5 per piece is 50.00 per box.
  EXPECT_EQ(priceAtLevel(5000, 10000, 10000), "50.00");
  // A level past the units counts as the last one.
  EXPECT_EQ(levelSize(priceLevels(boxOf10), 7), 1000);
}

// Showing a price can round it, so reading the shown text back is not enough. An untouched price
// has to give the stored amount, or merely saving the form would change it.
TEST_F(ItemFormModelTest, AnUntouchedPriceKeepsItsStoredAmountUnderAnyLevel) {
  // 25 paise a box of 3 shows as 0.08 a piece, which would read back as 24.
  data::local::Item item = storedItem();
  item.baseSizeMilli = 3000;
  item.midUnit.reset();
  item.midSizeMilli.reset();
  item.baseUnit = "box";
  item.salePricePaise = 25;
  ItemFormValues base;
  // The level is set before the item is read in, because valuesOf builds on the values it is given
  // and writes the price text for that level.
  base.levels[0] = 1;
  ItemFormValues values = valuesOf(item, base);
  EXPECT_EQ(values.salePrice, "0.08");
  // Reading "0.08" back would give 8 x 3 = 24; the 25 shows that the stored amount is used while
  // the text is unchanged.
  EXPECT_EQ(salePriceOf(values), 25);
  const Json changes = itemChangesOf(values, editFacts(item));
  EXPECT_FALSE(changes.contains("sale_price_paise")) << changes.dump();
  values.salePrice = "0.09";
  // Once the text differs it is read as typed: 9 paise a piece times 3 pieces is 27 a box.
  EXPECT_EQ(salePriceOf(values), 27);
}

// With nothing to compare against, the edit must still carry the form's values instead of failing
// or sending nothing.
TEST_F(ItemFormModelTest, AnEditWithoutTheStoredItemSendsWhatTheFormHolds) {
  data::local::Item item = storedItem();
  ItemFormValues values = valuesOf(item, ItemFormValues{});
  values.name = "Cable 3m";
  ItemFormFacts facts = editFacts(item);
  facts.loaded.reset();
  const Json changes = itemChangesOf(values, facts);
  // The default "" makes a missing name show up as a failed comparison.
  EXPECT_EQ(changes.value("name", ""), "Cable 3m") << changes.dump();
}

// The sale price is the MRP less a percentage. Zero is a real price here, while an empty result
// means that no price could be worked out.
TEST_F(ItemFormModelTest, SalePriceWorkedOutFromMrp) {
  struct Case {
    const char* mrp;
    const char* off;
    const char* typed;
    std::optional<std::int64_t> sale;
  };
  // For an MRP of 100 and 12.5 off, 10000 paise less 1250 leaves 8750. A percentage above 100
  // cannot be used, so the typed 70 is taken as 7000.
  const Case cases[] = {
      {"80", "100", "", 0},            // all off
      {"100", "12.5", "", 8750},
      {"80", "100.01", "70", 7000},    // above 100 %: the typed price stands
      {"", "10", "", std::nullopt},    // no MRP: none
  };
  for (const Case& c : cases) {
    ItemFormValues values;
    values.saleFromMrp = true;
    values.mrp = c.mrp;
    values.saleOffMrp = c.off;
    values.salePrice = c.typed;
    EXPECT_EQ(salePriceOf(values), c.sale) << c.mrp << " " << c.off;
  }
}

TEST_F(ItemFormModelTest, AboveMrpComparesThePriceWithTax) {
  // The rate is in hundredths of a percent, so 1800 is 18 %.
  const std::vector<data::local::TaxRate> rates{{.id = "gst-18", .label = "GST 18%", .rateBp = 1800}};
  struct Case {
    const char* mrp;
    const char* sale;
    bool includesTax;
    std::optional<std::string> rate;
    bool warns;
  };
  // The first two cases differ only in whether the price already holds the tax. The next two sit
  // on either side of the limit: a price equal to the MRP passes and one paisa more warns.
  const Case cases[] = {
      {"100", "90", false, "gst-18", true},   // 90 + 16.20 is above 100
      {"100", "90", true, "gst-18", false},
      {"100", "100", true, std::nullopt, false},  // equal to the MRP is fine
      {"100", "100.01", true, std::nullopt, true},
      {"100", "99", false, "gone", false},     // an unknown rate counts as 0
      {"", "500", true, std::nullopt, false},  // no MRP, no warning
  };
  for (const Case& c : cases) {
    ItemFormValues values;
    values.mrp = c.mrp;
    values.salePrice = c.sale;
    values.saleIncludesTax = c.includesTax;
    values.taxRateId = c.rate;
    EXPECT_EQ(aboveMrp(values, rates), c.warns) << c.mrp << " " << c.sale;
  }
}

TEST_F(ItemFormModelTest, ANameOnlyEditSendsNoUnitColumn) {
  const data::local::Item item = storedItem();
  ItemFormValues values = valuesOf(item, ItemFormValues{});
  values.name = "Cable 2m";
  // The whole object is compared, so any extra column fails the test, not just a wrong name.
  EXPECT_EQ(itemChangesOf(values, editFacts(item)), (Json{{"name", "Cable 2m"}}));
  // The units as the form reads them would write a base size of 24999.
  EXPECT_EQ(values.units.fields()["base_size_milli"], 24999);
}

// Each case starts from the stored item, makes one change and lists every column the save may
// send. Null clears a column, and an empty object means nothing is sent.
TEST_F(ItemFormModelTest, EditChanges) {
  const data::local::Item stored = storedItem();
  struct Case {
    const char* what;
    std::function<void(ItemFormValues&)> change;
    bool unitsFixed;
    Json sent;
  };
  data::local::Item fromMrp = stored;
  // The running-low level is held as typed, "2", and read in the units now shown. That gives 2 x
  // 12000 = 24000 for a box of 12 and 2 x 1000 = 2000 for kg, in place of the stored 50000.
  const std::vector<Case> cases{
      {"nothing", [](ItemFormValues&) {}, false, Json::object()},
      {"brand cleared", [](ItemFormValues& v) { v.brand = "  "; }, false, Json{{"brand", nullptr}}},
      {"stock no longer tracked", [](ItemFormValues& v) { v.trackStock = false; }, false,
       Json{{"track_stock", false}, {"low_stock_milli", nullptr}}},
      // The running-low level stays 2 boxes, now of 12 pieces.
      {"units picked anew", [](ItemFormValues& v) { v.units = ProductUnits{"box", "pcs", 12000}; }, false,
       Json{{"unit", "pcs"}, {"base_unit", "box"}, {"base_size_milli", 12000}, {"mid_unit", nullptr},
            {"mid_size_milli", nullptr}, {"low_stock_milli", 24000}}},
      // No unit column, whatever the units show (the level is read in them).
      {"units of a product bought or sold", [](ItemFormValues& v) { v.units = ProductUnits{"kg"}; }, true,
       Json{{"low_stock_milli", 2000}}},
  };
  for (const Case& c : cases) {
    ItemFormFacts facts = editFacts(stored);
    // When the units are fixed, the unit columns stay out of the save even if the form's units
    // differ from the stored ones.
    facts.unitsFixed = c.unitsFixed;
    ItemFormValues values = valuesOf(stored, ItemFormValues{});
    // The change comes after the form is filled, as a user's edit would, so the other fields still
    // match the stored item.
    c.change(values);
    // Two ordered_json objects are equal only if their keys are in the same order too, so the
    // expected columns must be listed in the order the save writes them.
    EXPECT_EQ(itemChangesOf(values, facts), c.sent) << c.what;
  }
}

TEST_F(ItemFormModelTest, MrpItsDiscountAndTheSalePriceGoTogether) {
  data::local::Item item = storedItem();
  // Without larger units the amounts below are plain prices per pcs, and no level conversion
  // enters the sums.
  item.baseUnit.reset();
  item.baseSizeMilli.reset();
  item.midUnit.reset();
  item.midSizeMilli.reset();
  item.mrpPaise = 10000;
  // 1000 is 10.00 %, and 10000 paise less 10 % is the 9000 stored as the sale price. The three
  // agree, so the form opens in the mode that works the price out.
  item.saleMrpDiscountBp = 1000;
  item.salePricePaise = 9000;
  ItemFormValues values = valuesOf(item, ItemFormValues{});
  EXPECT_TRUE(values.saleFromMrp);
  EXPECT_EQ(values.saleOffMrp, "10.00");
  values.mrp = "120";
  // The new MRP gives 12000 less 10 % = 10800. The discount is sent along although its value did
  // not change, so the three columns stay consistent.
  EXPECT_EQ(itemChangesOf(values, editFacts(item, R"({"mrp": true})")),
            (Json{{"mrp_paise", 12000}, {"sale_mrp_discount_bp", 1000}, {"sale_price_paise", 10800}}));
}

TEST_F(ItemFormModelTest, ANewItemCarriesNoUnitAndNoEmptyFields) {
  ItemFormFacts facts;
  // These switches bring in fields that the test leaves blank, which is what gives the null check
  // below something to catch.
  facts.settings = switchedOn(R"({"mrp": true, "description": true, "wholesale": true})");
  ItemFormValues values;
  values.name = "  Rice ";
  values.salePrice = "50";
  values.units = ProductUnits{"bag", "kg", 25000};
  values.lowStock = "2";
  const auto item = newItemOf(values, facts);
  EXPECT_EQ(item.name, "Rice");
  EXPECT_EQ(item.unit, "kg");
  EXPECT_EQ(item.salePricePaise, 5000);
  EXPECT_EQ(item.lowStockMilli, 50000);  // two bags of 25 kg
  // The unit travels in its own member, so it must not appear a second time among the extra
  // columns.
  EXPECT_FALSE(item.extra.contains("unit"));
  // For a new item a blank field is left out altogether; null is for clearing a column on an edit.
  for (const auto& [key, value] : item.extra.items()) EXPECT_FALSE(value.is_null()) << key;
  EXPECT_EQ(item.extra["base_size_milli"], 25000);
}

// Stock can come from one field, from counts per unit, from serial numbers or from batches. Each
// case must first pass the field checks and then give the expected thousandths.
TEST_F(ItemFormModelTest, OpeningStockAsTyped) {
  const auto settings = switchedOn(R"({"batches": true, "serials": true})");
  struct Case {
    const char* what;
    std::function<void(ItemFormValues&, ItemFormFacts&)> typed;
    std::int64_t stockMilli;
    std::vector<data::repositories::OpeningBatch> batches;
    std::size_t serials;
  };
  const std::vector<Case> cases{
      {"2.5 in the single field", [](ItemFormValues& v, ItemFormFacts&) { v.openingStock = "2.5"; }, 2500, {}, 0},
      {"blank", [](ItemFormValues&, ItemFormFacts&) {}, 0, {}, 0},
      {"three serial numbers",
       [](ItemFormValues& v, ItemFormFacts&) {
         v.trackSerials = true;
         // Line breaks and commas both separate numbers. Three numbers make a stock of 3000, with
         // no quantity typed.
         v.openingSerials = "a1\nb2, c3";
       },
       3000, {}, 3},
      {"2 box and 3 pcs",
       [](ItemFormValues& v, ItemFormFacts& f) {
         v.units = boxOf10;
         f.openingLevels = {{"box", 10000}, {"pcs", 1000}};
         // The counts pair with the levels by position: 2 x 10000 for the boxes plus 3 x 1000 for
         // the pieces is 23000.
         v.openingMixed = {"2", "3"};
       },
       23000, {}, 0},
      {"batches: blank and zero rows left out",
       [](ItemFormValues& v, ItemFormFacts&) {
         v.trackBatches = true;
         v.openingStock = "9";  // not asked while batches are kept
         // Only the first row has a quantity above zero. Its 4 becomes 4000 on the batch itself,
         // while the item's own opening stock stays 0.
         v.batches = {{" B1 ", "03/27", "4"}, {"B2", "", ""}, {"B3", "", "0"}, {"", "", ""}};
       },
       0, {{"B1", "2027-03-31", 4000}}, 0},
  };
  for (const Case& c : cases) {
    ItemFormValues values;
    values.name = "Pen";
    values.salePrice = "10";
    ItemFormFacts facts;
    facts.settings = settings;
    c.typed(values, facts);
    EXPECT_TRUE(checkFields(*texts, values, facts).empty()) << c.what;
    const auto item = newItemOf(values, facts);
    EXPECT_EQ(item.openingStockMilli, c.stockMilli) << c.what;
    // This has to stop the case on a mismatch, since the loop below indexes both lists by the
    // expected count.
    ASSERT_EQ(item.openingBatches.size(), c.batches.size()) << c.what;
    for (std::size_t i = 0; i < c.batches.size(); ++i) {
      EXPECT_EQ(item.openingBatches[i].number, c.batches[i].number);
      EXPECT_EQ(item.openingBatches[i].qtyMilli, c.batches[i].qtyMilli);
      EXPECT_TRUE(item.openingBatches[i].expiryOn.has_value());
    }
    EXPECT_EQ(item.openingSerials.size(), c.serials) << c.what;
  }
}

// Every case is input that could be lost silently if it were read as blank or zero. The check must
// put a message on the field at fault, with a row number where there are several rows.
TEST_F(ItemFormModelTest, UnreadableQuantitiesAreRefusedNotDropped) {
  struct Case {
    const char* what;
    std::function<void(ItemFormValues&, ItemFormFacts&)> typed;
    const char* field;
    std::string message;
  };
  const std::vector<Case> cases{
      {"a comma in the opening stock", [](ItemFormValues& v, ItemFormFacts&) { v.openingStock = "2,5"; },
       "item-opening-stock", l10n::ItemsTestsTexts::of(*texts).invalidQuantity()},
      {"a bad count over several units",
       [](ItemFormValues& v, ItemFormFacts& f) {
         f.openingLevels = {{"box", 10000}, {"pcs", 1000}};
         v.openingMixed = {"2", "x"};
       },
       "item-opening-stock", l10n::ItemsTestsTexts::of(*texts).invalidQuantity()},
      {"a bad batch quantity",
       [](ItemFormValues& v, ItemFormFacts&) {
         v.trackBatches = true;
         v.batches = {{"B1", "", "four"}};
       },
       "item-batch-qty-0", l10n::ItemsTestsTexts::of(*texts).invalidQuantity()},
      {"batch stock without its number",
       [](ItemFormValues& v, ItemFormFacts&) {
         v.trackBatches = true;
         // A number made of blanks counts as missing. The row matters because it holds a quantity
         // of 3, and the 1 in the field's name is its position counted from 0.
         v.batches = {{"B1", "", "1"}, {" ", "", "3"}};
       },
       "item-batch-number-1", l10n::ItemsTestsTexts::of(*texts).batchNumberNeeded()},
      {"a bad batch expiry",
       [](ItemFormValues& v, ItemFormFacts&) {
         v.trackBatches = true;
         v.batches = {{"B1", "13/27", "1"}};
       },
       "item-batch-expiry-0", l10n::ItemsTestsTexts::of(*texts).invalidExpiry()},
      {"a running-low level too large for the box",
       [](ItemFormValues& v, ItemFormFacts&) {
         // The size is 1,000,000 pcs a box, so 999999999 boxes come to about 10^15 pcs. The typed
         // text is a readable number; it is the product that is refused.
         v.units = ProductUnits{"box", "pcs", 1'000'000'000};
         v.lowStock = "999999999";
       },
       "item-low-stock", l10n::ItemsTestsTexts::of(*texts).adjustQtyTooLarge()},
      {"serial numbers typed twice in other cases",
       [](ItemFormValues& v, ItemFormFacts&) {
         v.trackSerials = true;
         // Serial numbers are compared without regard to letter case, so these two lines are one
         // number entered twice.
         v.openingSerials = "ab12\nAB12";
       },
       "item-opening-serials", l10n::ItemsTestsTexts::of(*texts).serialTwice("AB12")},
      {"a price worked out from a blank MRP",
       [](ItemFormValues& v, ItemFormFacts&) {
         v.saleFromMrp = true;
         v.saleOffMrp = "10";
         // The typed price is blanked as well, so neither the MRP nor the text can supply a price.
         v.salePrice = "";
       },
       "item-sale-price", l10n::ItemsTestsTexts::of(*texts).salePriceUnknown()},
  };
  for (const Case& c : cases) {
    ItemFormValues values;
    values.name = "Pen";
    values.salePrice = "10";
    ItemFormFacts facts;
    facts.settings = switchedOn(R"({"batches": true, "serials": true, "mrp": true})");
    c.typed(values, facts);
    const FieldProblems problems = checkFields(*texts, values, facts);
    // Stops here if the field has no problem, because at() would throw on a missing key.
    ASSERT_TRUE(problems.contains(c.field)) << c.what;
    EXPECT_EQ(problems.at(c.field), c.message) << c.what;
  }
}

// Each case spoils or sets one field of an otherwise valid form. An empty message means the value
// is accepted, as with a sale price of 0 or blanks around a warranty of 12.
TEST_F(ItemFormModelTest, FieldRules) {
  struct Case {
    const char* field;
    std::function<void(ItemFormValues&)> typed;
    std::optional<std::string> message;
  };
  const std::vector<Case> cases{
      {"item-name", [](ItemFormValues& v) { v.name = "  "; }, l10n::ItemsTestsTexts::of(*texts).required()},
      {"item-sale-price", [](ItemFormValues& v) { v.salePrice = ""; },
       l10n::ItemsTestsTexts::of(*texts).invalidAmount()},
      {"item-sale-price", [](ItemFormValues& v) { v.salePrice = "0"; }, std::nullopt},
      {"item-hsn", [](ItemFormValues& v) { v.hsn = "123"; }, l10n::ItemsTestsTexts::of(*texts).invalidHsn()},
      {"item-hsn", [](ItemFormValues& v) { v.hsn = "85444999"; }, std::nullopt},
      {"item-warranty", [](ItemFormValues& v) { v.warranty = "121"; },
       l10n::ItemsTestsTexts::of(*texts).warrantyInvalid()},
      {"item-warranty", [](ItemFormValues& v) { v.warranty = " 12 "; }, std::nullopt},
      {"item-service-days", [](ItemFormValues& v) { v.serviceDays = "0"; },
       l10n::ItemsTestsTexts::of(*texts).serviceInvalid()},
      {"item-barcode", [](ItemFormValues& v) { v.barcode = "89 01"; },
       l10n::ItemsTestsTexts::of(*texts).invalidBarcode()},
      {"item-barcode", [](ItemFormValues& v) { v.barcode = " AB-12.3 "; }, std::nullopt},
      {"item-mrp", [](ItemFormValues& v) { v.mrp = "1.2.3"; }, l10n::ItemsTestsTexts::of(*texts).invalidAmount()},
      {"item-wholesale-from", [](ItemFormValues& v) { v.wholesaleFrom = "0"; },
       l10n::ItemsTestsTexts::of(*texts).invalidQuantity()},
      {"item-discount", [](ItemFormValues& v) { v.saleDiscount = "100.5"; },
       l10n::ItemsTestsTexts::of(*texts).invalidAmount()},
  };
  for (const Case& c : cases) {
    ItemFormValues values;
    values.name = "Pen";
    values.salePrice = "10";
    ItemFormFacts facts;
    // The MRP, wholesale and discount fields are switched on because some cases expect messages
    // for them.
    facts.settings = switchedOn(R"({"mrp": true, "wholesale": true, "sale_discount": true})");
    c.typed(values);
    const FieldProblems problems = checkFields(*texts, values, facts);
    const auto found = problems.find(c.field);
    // Turns a field without a problem into an empty optional, so accepted and refused cases share
    // one comparison.
    EXPECT_EQ(found == problems.end() ? std::nullopt : std::optional<std::string>(found->second), c.message)
        << c.field;
  }
}

// Each price typed per piece of a box of 10 is stored per box: one that
// fits as typed but not ten times over is refused, never saved as nothing.
TEST_F(ItemFormModelTest, APriceTooLargeOnceStoredPerBoxIsRefused) {
  struct Case {
    const char* field;
    PriceKind kind;
    // A pointer to the text member lets one loop type into four different price fields.
    std::string ItemFormValues::*text;
  };
  const Case cases[] = {
      {"item-sale-price", PriceKind::sale, &ItemFormValues::salePrice},
      {"item-mrp", PriceKind::mrp, &ItemFormValues::mrp},
      {"item-wholesale-price", PriceKind::wholesale, &ItemFormValues::wholesalePrice},
      {"item-purchase-price", PriceKind::purchase, &ItemFormValues::purchasePrice},
  };
  ItemFormFacts facts;
  facts.settings = switchedOn(R"({"mrp": true, "wholesale": true, "purchase_price": true})");
  // Needed for the purchase price, which depends on the user being allowed to see costs.
  facts.seesCost = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    ItemFormValues values;
    values.name = "Pen";
    // A valid sale price keeps the form in order while another price is under test; in the sale
    // case it is overwritten below.
    values.salePrice = "10";
    values.units = boxOf10;
    values.levels.at(static_cast<std::size_t>(c.kind)) = 1;  // per piece
    // This is 99,999,999,999,900 paise a piece, and ten times that for the box is over the limit.
    values.*c.text = "999999999999";
    FieldProblems problems = checkFields(*texts, values, facts);
    ASSERT_TRUE(problems.contains(c.field));
    EXPECT_EQ(problems.at(c.field), l10n::ItemsTestsTexts::of(*texts).priceTooLarge());

    // One digit fewer is 9,999,999,999,900 paise a piece, or 99,999,999,999,000 a box, the amount
    // expected below.
    values.*c.text = "99999999999";  // ten times this still fits
    problems = checkFields(*texts, values, facts);
    EXPECT_FALSE(problems.contains(c.field));
    EXPECT_EQ(typedBase(values, c.kind), 99999999999000LL);
  }
}

TEST_F(ItemFormModelTest, SerialNumbersHint) {
  // The hint counts the numbers as entered, so two that differ only in letter case still count as
  // 2. Refusing the repeat is left to the field check.
  EXPECT_EQ(serialsHint(*texts, "ab\nAB"), "2 numbers");
  // Fifteen digits are checked as an IMEI. The last digit fails the check sum, where 8 would pass,
  // yet the number is still counted and only a note is added.
  EXPECT_EQ(serialsHint(*texts, "490154203237519"),
            "1 number · " + l10n::ItemsTestsTexts::of(*texts).badImei("490154203237519"));
  EXPECT_EQ(serialsProblem(*texts, std::string(41, 'A')), l10n::ItemsTestsTexts::of(*texts).serialTooLong());
}

// The units of a saved product update the shop's list of conversions. An empty result means there
// is nothing to write.
TEST_F(ItemFormModelTest, UnitsTeachTheShopItsConversions) {
  const std::vector<UnitConversionRule> shop{{"box", "pcs", 12000}, {"bag", "kg", 50000}};
  // The shop's box of 12 gives way to the box of 10, with the new rule at the end and the bag rule
  // untouched. The comparison depends on that order.
  EXPECT_EQ(learntConversions(boxOf10, shop),
            (std::vector<UnitConversionRule>{{"bag", "kg", 50000}, {"box", "pcs", 10000}}));
  EXPECT_EQ(learntConversions(boxOf10, {{"box", "pcs", 10000}}), std::nullopt);
  // A single unit has no second unit to convert to, so it teaches nothing, whatever rules the shop
  // has.
  EXPECT_EQ(learntConversions(ProductUnits{"pcs"}, shop), std::nullopt);
}

}  // namespace
}  // namespace tamvio::features::items
