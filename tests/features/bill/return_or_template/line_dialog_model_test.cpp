// The rules of the step editor's line dialogs without their widgets: the
// price that follows quantity and unit until one is typed, the checks of
// Done and Add, the discount and details handed back, and the custom line.
#include "features/bill/return_or_template/line_dialog_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/int_math.h"
#include "domain/units/unit_conversion.h"
#include "../../english_texts.h"
#include "l10n/areas/bill_return_or_template_tests.h"

namespace tamvio::features::stepeditor {
namespace {

using tamvio::features::testing::english;

// 10 rupees a piece, 9 from 10 pieces on (wholesale), scaled to the unit.
std::int64_t piecePrice(std::int64_t quantity, std::int64_t size) {
  // stockQty turns the quantity into thousandths of a piece, and the division drops any part of a
  // piece: 9.9 pieces count as 9 and stay at the retail price. One box, 1000 at size 12000, is 12
  // pieces.
  const std::int64_t pieces = domain::units::UnitConversion::stockQty(quantity, size) / 1000;
  // The price of one piece is scaled to the unit before dividing: 900 × 12000 / 1000 gives 10800
  // paise for a box of 12.
  return (pieces >= 10 ? 900 : 1000) * size / 1000;
}

// By default this is one piece at 1000 paise, exactly what piecePrice answers for it, so the form
// begins with a price that counts as not typed. Other arguments can move the line off that
// default.
LineDialogSetup soap(std::int64_t quantity = 1000, std::int64_t price = 1000) {
  LineDialogSetup setup;
  setup.itemName = "Lux soap";
  setup.units = {{"box", 12000}, {"pcs", 1000}};
  setup.quantity = quantity;
  setup.price = price;
  setup.size = 1000;
  setup.defaultPrice = piecePrice;
  return setup;
}

TEST(LineDialogModel, PriceFollowsQuantityAndUnitUntilOneIsTyped) {
  const LineDialogSetup setup = soap();
  LineForm form = startLineForm(setup);
  EXPECT_EQ(form.quantity, "1");
  EXPECT_EQ(form.price, "10");
  EXPECT_FALSE(form.priceTyped);

  struct Step {
    const char* label;
    std::string quantity;
    std::int64_t size;
    std::optional<std::string> price;
  };
  // An expected price of none means that the shown price stays as it is. Every step sets quantity
  // and size afresh, so none depends on the one before. In the last, 999,999,999,000 thousandths
  // times a size of 1,000,000,000 goes past 64 bits, and no new price is given.
  const std::vector<Step> steps{
      {"12 pieces take the wholesale price", "12", 1000, "9"},
      {"a box of 12 is priced per box", "1", 12000, "108"},
      {"an unreadable quantity prices one unit", "", 1000, "10"},
      {"dots only read as nothing", "..", 12000, "108"},
      {"a quantity too large for the unit leaves the price alone", "999999999", 1'000'000'000, std::nullopt},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.label);
    form.quantity = step.quantity;
    form.size = step.size;
    EXPECT_EQ(refreshedPrice(setup, form), step.price);
  }

  form.priceTyped = true;
  form.quantity = "12";
  EXPECT_EQ(refreshedPrice(setup, form), std::nullopt);
}

TEST(LineDialogModel, ALineWhosePriceIsNotTheDefaultCountsAsTyped) {
  struct Case {
    const char* label;
    std::int64_t quantity;
    std::int64_t price;
    bool typed;
  };
  // The setup is not told whether the price was typed; startLineForm works it out by comparing the
  // price with the default for that quantity. 1000 paise is the default for one piece but not for
  // twelve, where it is 900, so there it must survive a later change of quantity.
  const std::vector<Case> cases{
      {"the default for one piece", 1000, 1000, false},
      {"the wholesale default for twelve", 12000, 900, false},
      {"the retail price on twelve pieces", 12000, 1000, true},
      {"a price of its own", 1000, 1250, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(startLineForm(soap(c.quantity, c.price)).priceTyped, c.typed);
  }
  LineDialogSetup huge = soap(999'999'999'000, 1000);
  huge.size = 1'000'000'000;
  // Plays a default that cannot be computed. startLineForm has to take the overflow as no match
  // and not let it out, so the line keeps its own price.
  huge.defaultPrice = [](std::int64_t, std::int64_t) -> std::int64_t { throw core::IntegerOverflow(); };
  EXPECT_TRUE(startLineForm(huge).priceTyped);
}

TEST(LineDialogModel, BoxesStartFromTheLine) {
  // Boxes show a number without closing zeros: 2500 thousandths become 2.5 and 12050 paise become
  // 120.5.
  LineDialogSetup setup = soap(2500, 12050);
  // The first member says percent or flat. A percentage is held in basis points, so 1250 fills the
  // box with 12.5; the flat 5 further down is 5 paise and shows as 0.05.
  setup.discount = LineDiscount{true, 1250};
  setup.updateProduct = true;
  // Size has no value key, which must give an empty box and not a missing one: fieldValues runs
  // beside fields, place by place.
  setup.details = core::JsonObject{{"description", "Sandal"},
                                   {"fields", {{{"name", "Colour"}, {"value", "Red"}}, {{"name", "Size"}}}}};
  const LineForm form = startLineForm(setup);
  EXPECT_EQ(form.quantity, "2.5");
  EXPECT_EQ(form.price, "120.5");
  EXPECT_EQ(form.discount, "12.5");
  EXPECT_TRUE(form.percent);
  EXPECT_TRUE(form.updateProduct);
  EXPECT_EQ(form.description, "Sandal");
  ASSERT_EQ(form.fields.size(), 2u);
  EXPECT_EQ(fieldName(form.fields[1]), "Size");
  EXPECT_EQ(form.fieldValues, (std::vector<std::string>{"Red", ""}));
  EXPECT_TRUE(showsDescription(setup));

  setup.discount = LineDiscount{false, 5};
  // An empty description still shows its box because the key is there. Details without the key, as
  // in the last step, hide it.
  setup.details = core::JsonObject{{"description", ""}};
  EXPECT_EQ(startLineForm(setup).discount, "0.05");
  EXPECT_FALSE(startLineForm(setup).percent);
  EXPECT_TRUE(showsDescription(setup));
  setup.details = core::JsonObject{{"mrp_paise", 5000}};
  EXPECT_FALSE(showsDescription(setup));
}

TEST(LineDialogModel, DoneChecksEachBox) {
  const std::string required = "Required";
  const std::string amount = "Enter an amount like 120 or 120.50";
  struct Case {
    const char* label;
    std::string quantity;
    std::string price;
    std::string discount;
    bool percent;
    std::optional<std::string> quantityError;
    std::optional<std::string> priceError;
    std::optional<std::string> discountError;
  };
  // Empty braces mean no error. A quantity may be as small as 0.001, and a fourth decimal is
  // refused. A percentage ends at 100, so 100.01 fails, while a flat discount is not held against
  // the price: 150 rupees off a line of 10 passes.
  const std::vector<Case> cases{
      {"all fine", "1", "10", "", false, {}, {}, {}},
      {"an empty quantity", "", "10", "", false, required, {}, {}},
      {"a quantity of 0", "0", "10", "", false, required, {}, {}},
      {"one thousandth", "0.001", "10", "", false, {}, {}, {}},
      {"four decimals", "1.0005", "10", "", false, required, {}, {}},
      {"a price of 0 is allowed", "1", "0", "", false, {}, {}, {}},
      {"an empty price", "1", "", "", false, {}, amount, {}},
      {"a price that is no amount", "1", "12..5", "", false, {}, amount, {}},
      {"blanks for a discount", "1", "10", "   ", true, {}, {}, {}},
      {"100 %", "1", "10", "100", true, {}, {}, {}},
      {"100.00 %", "1", "10", "100.00", true, {}, {}, {}},
      {"100.01 %", "1", "10", "100.01", true, {}, {}, amount},
      {"150 rupees off", "1", "10", "150", false, {}, {}, {}},
      {"a discount that is no amount", "1", "10", "5%", true, {}, {}, amount},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    LineForm form = startLineForm(soap());
    form.quantity = c.quantity;
    form.price = c.price;
    form.discount = c.discount;
    form.percent = c.percent;
    const LineChecks checks = checkLine(english(), form);
    EXPECT_EQ(checks.quantity, c.quantityError);
    EXPECT_EQ(checks.price, c.priceError);
    EXPECT_EQ(checks.discount, c.discountError);
    EXPECT_EQ(checks.pass(), !c.quantityError && !c.priceError && !c.discountError);
  }
}

TEST(LineDialogModel, DoneGivesTheTypedValues) {
  struct Case {
    const char* label;
    std::string discount;
    bool percent;
    std::optional<LineDiscount> given;
  };
  // Both kinds of discount scale what is typed by 100, so 12.5 becomes 1250 either way and only
  // the flag tells basis points from paise. A 0 gives no discount at all, the same as an empty
  // box.
  const std::vector<Case> cases{
      {"12.5 % is 1250 basis points", "12.5", true, LineDiscount{true, 1250}},
      {"a flat 12.5 is 1250 paise", " 12.5 ", false, LineDiscount{false, 1250}},
      {"0 is no discount", "0", true, std::nullopt},
      {"nothing typed is no discount", "", false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    LineForm form = startLineForm(soap());
    form.quantity = "2.5";
    form.price = "120.50";
    form.size = 12000;
    form.updateProduct = true;
    form.discount = c.discount;
    form.percent = c.percent;
    // The setup begins at size 1000, so the 12000 expected here shows that the unit comes from the
    // form. 2.5 becomes 2500 thousandths and 120.50 becomes 12050 paise.
    EXPECT_EQ(finishLine(soap(), form), (LineEdit{true, 2500, 12050, c.given, 12000, std::nullopt}));
  }
}

TEST(LineDialogModel, DetailsKeepEveryKeyTheDialogDoesNotEdit) {
  // The dialog edits the description and the field values. Warranty, service days and the print
  // mark inside a field have no box, so they are what a rebuild of the object from the form alone
  // would lose.
  const core::JsonObject incoming = {{"mrp_paise", 5000},
                                     {"warranty_months", 12},
                                     {"description", "Blue wrapper"},
                                     {"service_days", 90},
                                     {"fields", {{{"name", "Colour"}, {"value", "Red"}, {"print", true}}, {{"name", "Lot"}}}}};
  struct Case {
    const char* label;
    std::optional<core::JsonObject> details;
    std::int64_t size;
    std::string description;
    std::vector<std::string> fieldValues;
    std::optional<core::JsonObject> expected;
  };
  // A field without a value is dropped, which is why Lot is gone even when nothing changed, and
  // with no field left the whole fields key goes. The MRP follows the unit: 5000 × 12000 / 1000 is
  // 60000. Details left with no keys become none, not an empty object.
  const std::vector<Case> cases{
      {"nothing changed", incoming, 1000, "Blue wrapper", {"Red", ""},
       core::JsonObject{{"mrp_paise", 5000},
                        {"warranty_months", 12},
                        {"description", "Blue wrapper"},
                        {"service_days", 90},
                        {"fields", {{{"name", "Colour"}, {"value", "Red"}, {"print", true}}}}}},
      {"a box of 12 carries twelve times the MRP; texts are trimmed", incoming, 12000, "  Green ", {" Blue ", " 7 "},
       core::JsonObject{{"mrp_paise", 60000},
                        {"warranty_months", 12},
                        {"description", "Green"},
                        {"service_days", 90},
                        {"fields",
                         {{{"name", "Colour"}, {"value", "Blue"}, {"print", true}}, {{"name", "Lot"}, {"value", "7"}}}}}},
      {"emptied texts go, the warranty and service days stay", incoming, 1000, " ", {"", "  "},
       core::JsonObject{{"mrp_paise", 5000}, {"warranty_months", 12}, {"service_days", 90}}},
      {"only a warranty", core::JsonObject{{"warranty_months", 6}}, 1000, "", {},
       core::JsonObject{{"warranty_months", 6}}},
      {"nothing left is none", core::JsonObject{{"description", "x"}}, 1000, "", {}, std::nullopt},
      {"no details at all", std::nullopt, 12000, "", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    LineDialogSetup setup = soap();
    setup.details = c.details;
    LineForm form = startLineForm(setup);
    form.size = c.size;
    form.description = c.description;
    form.fieldValues = c.fieldValues;
    EXPECT_EQ(editedDetails(setup, form), c.expected);
  }
}

TEST(LineDialogModel, TheMrpFollowsTheUnitHalvesAwayFromZero) {
  struct Case {
    std::int64_t mrp;
    std::int64_t from;
    std::int64_t to;
    std::int64_t expected;
  };
  // The new MRP is mrp × to / from, rounded: 1001 × 500 / 1000 is 500.5 and gives 501, 999 × 1500
  // / 1000 is 1498.5 and gives 1499, and 1003 × 1000 / 12000 is about 83.6 and gives 84.
  const Case cases[] = {{5000, 1000, 12000, 60000}, {60000, 12000, 1000, 5000}, {1001, 1000, 500, 501},
                        {1003, 12000, 1000, 84},     {999, 1000, 1500, 1499}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mrp);
    LineDialogSetup setup = soap();
    setup.size = c.from;
    setup.details = core::JsonObject{{"mrp_paise", c.mrp}};
    LineForm form = startLineForm(setup);
    form.size = c.to;
    EXPECT_EQ(editedDetails(setup, form), (core::JsonObject{{"mrp_paise", c.expected}}));
  }
}

TEST(LineDialogModel, UnitNamesComeFromTheUnitList) {
  const std::vector<UnitChoice> units{{"box", 12000}, {"strip", 10000}, {"pcs", 1000}};
  EXPECT_EQ(unitNameFor(units, 12000), "box");
  EXPECT_EQ(unitNameFor(units, 1000), "pcs");
  // No unit has size 5000, so the answer falls back to pcs, which in this list is both the last
  // unit and the one of size 1000. With no units at all the name is empty.
  EXPECT_EQ(unitNameFor(units, 5000), "pcs");
  EXPECT_EQ(unitNameFor({}, 1000), "");
}

TEST(CustomLineModel, AddChecksNamePriceAndQuantity) {
  const std::string required = "Required";
  const std::string amount = "Enter an amount like 120 or 120.50";
  struct Case {
    const char* label;
    CustomLineForm form;
    std::optional<std::string> name;
    std::optional<std::string> price;
    std::optional<std::string> quantity;
  };
  // The form's parts are name, price, quantity and tax rate. Unlike checkLine, which lets a price
  // of 0 through, a line added by hand needs a price above it.
  const std::vector<Case> cases{
      {"all fine", {"Carry bag", "5", "1", 0}, {}, {}, {}},
      {"a blank name", {"  ", "5", "1", 0}, required, {}, {}},
      {"a price of 0", {"Bag", "0", "1", 0}, {}, amount, {}},
      {"no price", {"Bag", "", "1", 0}, {}, amount, {}},
      {"a quantity of 0", {"Bag", "5", "0", 0}, {}, {}, required},
      {"a quantity that does not read", {"Bag", "5", "two", 0}, {}, {}, required},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const CustomLineChecks checks = checkCustomLine(english(), c.form);
    EXPECT_EQ(checks.name, c.name);
    EXPECT_EQ(checks.price, c.price);
    EXPECT_EQ(checks.quantity, c.quantity);
  }
}

TEST(CustomLineModel, TheLineHasNoItemAndIsTaxedOnlyForARegularFirm) {
  const CustomLineForm form{" Gift wrap ", "120.50", "2.5", 1800};
  data::repositories::BillLine expected;
  expected.name = "Gift wrap";
  expected.unit = "pcs";
  expected.qtyMilli = 2500;
  expected.unitPricePaise = 12050;
  expected.taxRateBp = 1800;
  expected.priceIncludesTax = true;
  expected.unitSizeMilli = 1000;
  EXPECT_EQ(customLine(form, true), expected);
  // Only the tax rate falls to 0 when the second argument is false; priceIncludesTax stays true in
  // both.
  expected.taxRateBp = 0;
  EXPECT_EQ(customLine(form, false), expected);
  EXPECT_EQ(customLine({"Bag", "5", "1", 0}, true).taxRateBp, 0);
}

TEST(CustomLineModel, OnlyActiveRatesAreOffered) {
  std::vector<data::local::TaxRate> rates(3);
  rates[0].label = "GST 5%";
  rates[0].rateBp = 500;
  rates[0].isActive = true;
  // The inactive rate stands between the two active ones, so the result also shows that leaving it
  // out keeps the order of the rest.
  rates[1].label = "GST 12% (old)";
  rates[1].rateBp = 1200;
  rates[1].isActive = false;
  rates[2].label = "GST 18%";
  rates[2].rateBp = 1800;
  rates[2].isActive = true;
  EXPECT_EQ(rateChoices(rates), (std::vector<RateChoice>{{"GST 5%", 500}, {"GST 18%", 1800}}));
}

}  // namespace
}  // namespace tamvio::features::stepeditor
