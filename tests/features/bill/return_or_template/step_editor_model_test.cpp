// The rules of the step editor without its widgets: quantities from taps and
// serial numbers, what the line dialog leaves behind, what Enter in the
// product box finds, the lines saved and the checks before saving.
#include "features/bill/return_or_template/step_editor_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/common/pickers/serial_picker_model.h"
#include "l10n/areas/bill_return_or_template_tests.h"
#include "step_products.h"

namespace tamvio::features::stepeditor {
namespace {

using domain::batches::BatchStock;

using shelf::englishTexts;
using shelf::product;

// Phones in boxes of 12 (the box is the unit a row starts in), serial tracked.
ItemStock phoneBox() {
  // baseSizeMilli is in thousandths of a piece, so a quantity of 1000 here is one box, which is 12
  // pieces and needs 12 serial numbers.
  ItemStock row = product("phone", "Phone", 1000);
  row.item.trackSerials = true;
  row.item.baseUnit = "box";
  row.item.baseSizeMilli = 12000;
  return row;
}

// With no base unit set, one serial number stands for one unit, so three numbers make a quantity
// of 3000.
ItemStock serialPiece() {
  ItemStock row = product("radio", "Radio", 50000);
  row.item.trackSerials = true;
  return row;
}

ItemStock batched() {
  ItemStock row = product("syrup", "Cough syrup", 9000);
  row.item.trackBatches = true;
  return row;
}

// The batch that expires later is listed first on purpose: a test that expects "early" then proves
// the choice goes by expiry date and not by list position. The early batch holds 2000, enough for
// the largest syrup quantity used here.
std::vector<BatchStock> syrupBatches() {
  BatchStock late;
  late.id = "late";
  late.number = "B2";
  late.expiryOn = "2027-09-30";
  late.stockMilli = 4000;
  BatchStock early;
  early.id = "early";
  early.number = "B1";
  early.expiryOn = "2027-03-31";
  early.stockMilli = 2000;
  return {late, early};
}

// Items other than the syrup get an empty list, so only the syrup can ever be given a batch.
const BatchesOf kSyrupBatches = [](const std::string& id) {
  return id == "syrup" ? syrupBatches() : std::vector<BatchStock>{};
};

TEST(StepEditorModel, TapsAndSerialNumbersSetTheQuantity) {
  struct Case {
    const char* what;
    ItemStock row;
    std::vector<std::string> numbers;  // chosen by the tap's picker
    std::int64_t quantity;
  };
  // Quantities are thousandths of the row's unit. Twelve numbers in boxes of 12 give 12 x 1000 x
  // 1000 / 12000 = 1000, one box. Five would give 416.67, which is no whole thousandth, so the
  // numbers can't set the quantity and the tap counts as one box.
  const Case cases[] = {
      {"3 numbers in the stock unit", serialPiece(), {"A1", "A2", "A3"}, 3000},
      {"12 numbers fill one box of 12", phoneBox(), std::vector<std::string>(12, "N"), 1000},
      {"5 numbers do not fill a box: one box by the tap", phoneBox(), std::vector<std::string>(5, "N"), 1000},
      {"no numbers: one unit", serialPiece(), {}, 1000},
      {"24 numbers: two boxes", phoneBox(), std::vector<std::string>(24, "N"), 2000},
  };
  for (const Case& c : cases) {
    StepEditor editor(StepMode::creditNote, std::nullopt);
    EXPECT_TRUE(editor.tapNeedsSerials(c.row.item)) << c.what;
    // The row is not on the document yet, so this call only stores the numbers. The quantity comes
    // from finishTap, which is given the same list and uses it when it fits, or one unit when it
    // doesn't.
    editor.takeSerials(c.row.item, c.numbers);
    editor.finishTap(c.row.item, c.numbers);
    EXPECT_EQ(editor.qty(c.row.item.id), c.quantity) << c.what;
    // Once the row has a quantity, a further tap doesn't ask for numbers again. This holds even
    // for the case where none were picked.
    EXPECT_FALSE(editor.tapNeedsSerials(c.row.item)) << c.what;
  }
  // A repeat template never takes serial numbers.
  EXPECT_FALSE(StepEditor(StepMode::repeat, "p").tapNeedsSerials(serialPiece().item));
  // Numbers picked for a row already on the document set its quantity when they fit.
  StepEditor editor(StepMode::creditNote, std::nullopt);
  // The starting 3000 differs from both results below, so it shows that fitting numbers replace
  // the quantity and don't add to it: 24 numbers make 2000. Seven numbers would be 583.33
  // thousandths, so the second call leaves 2000 alone.
  editor.bump("phone", 3000);
  editor.takeSerials(phoneBox().item, std::vector<std::string>(24, "N"));
  EXPECT_EQ(editor.qty("phone"), 2000);
  editor.takeSerials(phoneBox().item, std::vector<std::string>(7, "N"));
  EXPECT_EQ(editor.qty("phone"), 2000);
}

TEST(StepEditorModel, QuantityStepsStopAtNothing) {
  StepEditor editor(StepMode::creditNote, std::nullopt);
  const auto radio = serialPiece().item;
  editor.bump("radio", 1000);
  // Stepping back to zero takes the row off the document, which hasLines confirms. The next step
  // down must stay at zero, since a negative quantity would become a negative line.
  editor.bump("radio", -1000);
  EXPECT_EQ(editor.qty("radio"), 0);
  EXPECT_FALSE(editor.hasLines());
  editor.bump("radio", -1000);
  EXPECT_EQ(editor.qty("radio"), 0);
  // pieces turns a quantity into whole pieces and drops the fraction: 1500 x 12000 / 1000000 = 18
  // for boxes, while 1.5 single radios count as 1.
  EXPECT_EQ(editor.pieces(phoneBox().item, 1500), 18);  // one and a half boxes of 12
  EXPECT_EQ(editor.pieces(radio, 1500), 1);
  // qtyFor goes the other way and answers only when the result is exact. Five pieces of a box of
  // 12 have no exact quantity, so the caller gets nothing rather than a rounded value.
  EXPECT_EQ(editor.qtyFor(phoneBox().item, 5), std::nullopt);
  EXPECT_EQ(editor.qtyFor(phoneBox().item, 6), 500);  // half a box holds 6 exactly
  EXPECT_EQ(editor.qtyFor(radio, 6), 6000);
}

TEST(StepEditorModel, TheLineDialogLeavesOnlyRealOverrides) {
  ItemStock soap = product("soap", "Soap", 1000);
  // The discount value is in hundredths of a percent, so 500 is 5 percent. It belongs to the item,
  // which lets the test tell a default from an override typed in the dialog.
  soap.item.saleDiscountKind = "percent";
  soap.item.saleDiscountValue = 500;
  const domain::products::ProductSettings settings;
  const LineDiscount fivePercent{.percent = true, .value = 500};

  StepEditor editor(StepMode::creditNote, std::nullopt);
  editor.bump("soap", 2000);
  // The default price and discount typed back leave no override.
  editor.applyLine(soap.item, LineEdit{.quantity = 2000, .price = 1000, .discount = fivePercent, .size = 1000});
  // An override equal to the default would freeze today's price and discount on the line, so
  // values that match the item are not stored. The discount still reads as 5 percent because it
  // falls back to the item's own.
  EXPECT_FALSE(editor.priceSet("soap"));
  EXPECT_EQ(editor.discountOf(soap.item), fivePercent);
  // Clearing the item's own discount is kept as no discount.
  editor.applyLine(soap.item, LineEdit{.updateProduct = true, .quantity = 2000, .price = 900, .size = 1000});
  EXPECT_TRUE(editor.priceSet("soap"));
  EXPECT_EQ(editor.priceOf(soap.item), 900);
  // The edit carried no discount, which differs from the item's 5 percent, so it must be
  // remembered as an explicit "none". Falling back to the item here would bring the cleared
  // discount back.
  EXPECT_EQ(editor.discountOf(soap.item), std::nullopt);
  EXPECT_TRUE(editor.setsPrice("soap"));
  // Remove takes only the quantity away: the rest applies again once added back.
  editor.applyLine(soap.item, LineRemoval{});
  EXPECT_EQ(editor.qty("soap"), 0);
  // The row returns through a plain bump, with no dialog, so the price, the cleared discount and
  // the product update flag below can only come from what the editor kept.
  editor.bump("soap", 1000);
  EXPECT_EQ(editor.priceOf(soap.item), 900);
  EXPECT_EQ(editor.discountOf(soap.item), std::nullopt);
  EXPECT_TRUE(editor.setsPrice("soap"));
  // The dialog opens on the editor's kept values, 900 and the update tick, and not on the item's
  // default price of 1000.
  const auto setup = editor.dialogSetup(soap, settings, true);
  EXPECT_EQ(setup.price, 900);
  EXPECT_TRUE(setup.updateProduct);
}

TEST(StepEditorModel, EnterFindsBarcodeThenScaleLabelThenTheOnlyName) {
  std::vector<ItemStock> rows = {product("sugar", "Sugar"), product("salt", "Salt"), product("rice", "Basmati rice")};
  rows[0].item.barcode = "8901234";
  // The label 2000042015008 splits into prefix 20, code 00042, weight 01500 and check digit 8. The
  // code finds this row through its barcode, and as the unit is kg, 1500 grams are a quantity of
  // 1500.
  rows[1].item.barcode = "00042";  // also a scale code
  rows[1].item.unit = "kg";
  const ItemStockList products(rows);
  const domain::barcode::ScaleFormat scale;  // prefix 20, 5 code digits, weight
  struct Case {
    const char* text;
    const char* item;  // "" for none
    std::int64_t quantity;
  };
  // A count before the star multiplies one unit, so 3*8901234 gives 3000. A label already states
  // its weight, so 2* in front of it leaves 1500 and doesn't make 3000. A name counts only when it
  // matches a single product.
  const Case cases[] = {
      {"8901234", "sugar", 1000},
      {"3*8901234", "sugar", 3000},
      {"2000042015008", "salt", 1500},     // 1500 g of salt by the label
      {"2*2000042015008", "salt", 1500},   // the label's quantity wins
      {"basmati", "rice", 1000},
      {"s", "", 0},                        // sugar, salt and basmati: more than one
      {"dal", "", 0},
      {"2000042015009", "", 0},            // a bad check digit reads no label
  };
  for (const Case& c : cases) {
    const auto hit = findScanned(c.text, products, scale);
    if (std::string(c.item).empty()) {
      EXPECT_FALSE(hit) << c.text;
      continue;
    }
    // The assertion has to end the test when nothing was found, because the next lines dereference
    // the hit.
    ASSERT_TRUE(hit) << c.text;
    EXPECT_EQ(hit->product->item.id, c.item) << c.text;
    EXPECT_EQ(hit->qtyMilli, c.quantity) << c.text;
  }
  // The flag tells a box with nothing to look up, here a count followed by spaces, from a text
  // that matched no product. Both return no hit.
  bool empty = false;
  EXPECT_FALSE(findScanned("3*  ", products, scale, &empty));
  EXPECT_TRUE(empty);
  EXPECT_FALSE(findScanned("2000042015008", products, std::nullopt));  // no label format: nothing matches
  // The count is taken off, leaving just the name that was typed.
  EXPECT_EQ(scannedName("4*dal"), "dal");
}

TEST(StepEditorModel, LinesAreTheProductsInListOrderThenTheExtraLines) {
  const domain::products::ProductSettings settings;
  const ItemStockList products(std::vector<ItemStock>{serialPiece(), batched(), product("soap", "Soap")});
  for (const StepMode mode : {StepMode::creditNote, StepMode::repeat}) {
    StepEditor editor(mode, "party");
    BillLine charge;
    charge.name = "Fitting";
    charge.qtyMilli = 1000;
    // The extra line goes in first and the products are then bumped in reverse list order, so the
    // expected order can't come from the order of the calls.
    editor.addExtra(charge);
    editor.bump("soap", 1000);
    editor.bump("syrup", 2000);
    editor.bump("radio", 1000);
    // One number for one radio keeps the quantity at 1000. The call is made in both modes, so the
    // repeat case shows that a template's lines leave stored numbers out.
    editor.takeSerials(serialPiece().item, {"R1"});
    const auto lines = editor.lines(products, settings, kSyrupBatches);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].itemId, "radio");
    EXPECT_EQ(lines[1].itemId, "syrup");
    EXPECT_EQ(lines[2].itemId, "soap");
    EXPECT_EQ(lines[3].name, "Fitting");
    EXPECT_EQ(lines[1].qtyMilli, 2000);
    EXPECT_EQ(lines[1].taxRateBp, 1800);
    if (mode == StepMode::creditNote) {
      EXPECT_EQ(lines[0].serials, std::vector<std::string>{"R1"});
      EXPECT_EQ(lines[1].batchId, std::nullopt);  // a return names its batch itself
    } else {
      EXPECT_TRUE(lines[0].serials.empty());
      EXPECT_EQ(lines[1].batchId, "early");  // first to expire goes first
    }
  }
}

// The checks run in a fixed order: batches first, then serial counts. Either can stop the save
// with one message. Only when nothing stops it are the warnings gathered, so a stop never comes
// with warnings.
TEST(StepEditorModel, ChecksBeforeSavingAReturn) {
  const auto& texts = englishTexts();
  const ItemStockList products(std::vector<ItemStock>{serialPiece(), batched()});
  // R9 is reported as in stock whatever item is asked for, so a return that brings R9 in again
  // triggers the warning.
  const SerialsInStockOf inStock = [](const std::string&) { return std::vector<std::string>{"R9"}; };
  struct Case {
    const char* what;
    std::int64_t radio;
    std::vector<std::string> numbers;
    bool syrupBatch;
    std::string stop;  // "" when it does not stop
    std::vector<std::string> warnings;
  };
  // One number for two pieces stops the save, but no numbers at all only warns. The 1500 case has
  // as many numbers as whole pieces, one each, and still stops because half a piece is left over.
  const Case cases[] = {
      {"a missing batch stops before the serials", 2000, {"R1"}, false, "Choose batch: Cough syrup", {}},
      {"two pieces need two numbers", 2000, {"R1"}, true, texts.serialsCountMismatch("Radio", 2), {}},
      {"one and a half pieces are never whole", 1500, {"R1"}, true, texts.serialsCountMismatch("Radio", 1), {}},
      {"no numbers are asked about", 2000, {}, true, "", {"Radio: " + texts.serialsAddLater()}},
      {"a number already in stock is asked about", 1000, {"R9"}, true, "",
       pickers::serialWarnings(texts, {"R9"}, {"R9"}, pickers::SerialFlow::into)},
      {"fine", 1000, {"R1"}, true, "", {}},
  };
  for (const Case& c : cases) {
    StepEditor editor(StepMode::creditNote, std::nullopt);
    editor.bump("syrup", 1000);
    if (c.syrupBatch) editor.chooseBatch("syrup", "late");
    editor.takeSerials(serialPiece().item, c.numbers);  // before the quantity, which they would set
    editor.bump("radio", c.radio);
    const SaveCheck check = checkForSave(texts, editor, products, kSyrupBatches, inStock);
    if (!c.stop.empty()) {
      // std::get throws when the variant holds the other type, so the type is asserted before the
      // message is read.
      ASSERT_TRUE(std::holds_alternative<SaveStop>(check)) << c.what;
      EXPECT_EQ(std::get<SaveStop>(check).message, c.stop) << c.what;
    } else {
      ASSERT_TRUE(std::holds_alternative<SaveWarnings>(check)) << c.what;
      EXPECT_EQ(std::get<SaveWarnings>(check).warnings, c.warnings) << c.what;
    }
  }
  // A template takes the first batch to expire and asks for no numbers.
  StepEditor templ(StepMode::repeat, "party");
  // The same syrup without a chosen batch stops a credit note in the first case above, and the
  // radios without numbers would bring a warning. Here neither may happen.
  templ.bump("syrup", 1000);
  templ.bump("radio", 2000);
  const SaveCheck check = checkForSave(texts, templ, products, kSyrupBatches, inStock);
  ASSERT_TRUE(std::holds_alternative<SaveWarnings>(check));
  EXPECT_TRUE(std::get<SaveWarnings>(check).warnings.empty());
}

TEST(StepEditorModel, MoneyGivenBackAndPricesKept) {
  struct Case {
    StepMode mode;
    std::optional<std::string> party;
    bool ticked;
    std::int64_t paid;
    bool showsMode;
  };
  // The tick matters only for a credit note with a party. Without a party the full 5000 is paid
  // back although it is unticked, and a template pays nothing although it is ticked. The pay mode
  // shows exactly when money moves.
  const Case cases[] = {
      {StepMode::creditNote, std::nullopt, false, 5000, true},  // walk-in: all of it, at once
      {StepMode::creditNote, "p", false, 0, false},
      {StepMode::creditNote, "p", true, 5000, true},
      {StepMode::repeat, "p", true, 0, false},
  };
  for (const Case& c : cases) {
    StepEditor editor(c.mode, c.party);
    editor.giveBack = c.ticked;
    EXPECT_EQ(editor.paidBack(5000), c.paid);
    EXPECT_EQ(editor.showsPayMode(), c.showsMode);
  }

  StepEditor editor(StepMode::creditNote, std::nullopt);
  // updateProduct marks soap as the one item whose new price is to be kept on the product.
  editor.applyLine(product("soap", "Soap").item, LineEdit{.updateProduct = true, .quantity = 1000, .price = 1200});
  BillLine soap;
  soap.itemId = "soap";
  BillLine returned = soap;
  // A line that points back to a sold line carries that sale's price, so it must not set the
  // product's price even though its item is marked.
  returned.sourceLineId = "sold-line";
  BillLine other;
  other.itemId = "salt";
  BillLine typed;
  typed.name = "Fitting";
  // Of the four lines only the plain soap line passes: typed has no item id, other has an item
  // that isn't marked, and returned has a source line.
  EXPECT_EQ(linesSettingPrice(editor, {typed, soap, other, returned}), std::vector<BillLine>{soap});

  // A note of spaces alone counts as no note. Otherwise only the ends are trimmed, and the space
  // inside "back gate" stays.
  editor.setNote("   ");
  EXPECT_EQ(editor.note(), std::nullopt);
  editor.setNote("  back gate ");
  EXPECT_EQ(editor.note(), "back gate");
}

}  // namespace
}  // namespace tamvio::features::stepeditor
