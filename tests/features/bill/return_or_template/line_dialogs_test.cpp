// The step editor's line dialogs as a person uses them over a screen of the
// sample shop: typing changes the price until one is typed, the unit and
// discount toggles, Done with its checks, Remove, Cancel and Esc; and the
// custom line with its GST rate following the firm's registration.
#include "features/bill/return_or_template/custom_line_dialog.h"
#include "features/bill/return_or_template/line_dialog.h"

#include <gtest/gtest.h>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "../../language_check.h"
#include "../../common/pickers/picker_rig.h"
#include "data/repositories/settings_commands.h"
#include "l10n/areas/bill_return_or_template_tests.h"

namespace tamvio::features::stepeditor {
namespace {

using pickers::testing::PickRig;

// 10 rupees a piece, 9 from 20 pieces on, scaled to the unit.
std::int64_t soapPrice(std::int64_t quantity, std::int64_t size) {
  // Quantity and unit size both arrive in thousandths, so their product is divided by a million to
  // get whole pieces, any fraction cut off. The product is formed in 128 bits so that it cannot
  // overflow 64. 24 boxes of 12 are 24000 * 12000 / 1000000 = 288 pieces.
  const __int128 pieces = static_cast<__int128>(quantity) * size / 1'000'000;
  // Gives paise for one unit, not for the line: a box in the cheaper range is 900 * 12000 / 1000 =
  // 10800, shown as 108 rupees.
  return (pieces >= 20 ? 900 : 1000) * size / 1000;
}

// Opens the line dialog over the rig's page and reads back its outcome, which is a LineEdit after
// Done, a LineRemoval after Remove and nothing after Cancel or Esc.
class LineDialogTest : public PickRig<LineOutcome> {
protected:
  LineDialogTest() : PickRig("line-dialog") {}

  // One piece at 1000 paise, which is exactly what soapPrice gives for it. That match matters: a
  // test that needs the price to follow the quantity starts from here unchanged, and one that
  // needs a line with its own price has to set another.
  static LineDialogSetup soap() {
    LineDialogSetup setup;
    setup.itemName = "Lux soap 100 g";
    setup.units = {{"box", 12000}, {"pcs", 1000}};
    setup.quantity = 1000;
    setup.price = 1000;
    setup.size = 1000;
    setup.defaultPrice = soapPrice;
    setup.mayUpdateProduct = true;
    return setup;
  }
  // The texts are read at the moment of opening, so a test that wants another language must
  // replace them before this call.
  QDialog* open(LineDialogSetup setup) { return start(editLine(&page, *texts, std::move(setup))); }
  QLineEdit* box(const char* name) { return part<QLineEdit>(dialog, name); }
  // Replaces the box's text as a person would: select all, type.
  void type(const char* name, const QString& text) {
    // The Backspace is what empties the box when the new text is empty, since typing an empty
    // string sends no keys and would leave the old text standing.
    QLineEdit* field = box(name);
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
  }
  void press(const char* name) { QTest::mouseClick(part<QPushButton>(dialog, name), Qt::LeftButton); }
  // Goes by whether the label is shown within the dialog, not by its text alone, so a hidden label
  // counts as no error whatever it still holds.
  std::string errorOf(const char* name) {
    auto* label = part<QLabel>(dialog, QString(name) + "-error");
    return label->isVisibleTo(dialog) ? label->text().toStdString() : std::string();
  }
  // For the cases where Done must succeed. A wrong outcome is recorded as a failure and an empty
  // LineEdit is returned, so the caller's own checks still run instead of std::get throwing.
  LineEdit editDone() {
    press("line-done");
    const auto outcome = closedWith();
    EXPECT_TRUE(outcome && std::holds_alternative<LineEdit>(*outcome));
    return outcome && std::holds_alternative<LineEdit>(*outcome) ? std::get<LineEdit>(*outcome) : LineEdit{};
  }
};

TEST_F(LineDialogTest, PriceFollowsQuantityAndUnitUntilTheUserTypesOne) {
  open(soap());
  EXPECT_EQ(dialog->windowTitle(), "Lux soap 100 g");
  EXPECT_EQ(dialog->focusWidget(), box("line-qty"));
  EXPECT_EQ(box("line-price")->text(), "10");
  EXPECT_EQ(part<QLabel>(dialog, "line-qty-suffix")->text(), "pcs");

  QTest::keyClicks(box("line-qty"), "24");  // the quantity starts selected
  EXPECT_EQ(box("line-qty")->text(), "24");
  EXPECT_EQ(box("line-price")->text(), "9");
  // The number 24 stays but now means boxes, 288 pieces, so the lower price still holds and is
  // scaled by 12.
  QTest::mouseClick(part<QPushButton>(dialog, "segment-12000"), Qt::LeftButton);
  EXPECT_EQ(part<QLabel>(dialog, "line-qty-suffix")->text(), "box");
  EXPECT_EQ(box("line-price")->text(), "108");

  // With no quantity the price is worked out as for one unit: 12 pieces are under 20, so 10 rupees
  // each and 120 a box.
  type("line-qty", "");
  EXPECT_EQ(box("line-price")->text(), "120");  // one box
  QTest::keyClicks(box("line-qty"), "2a.5");     // only digits and "." go in
  EXPECT_EQ(box("line-qty")->text(), "2.5");

  // From here the price is the user's. Neither the new quantity nor the return to pieces may
  // replace it, though soapPrice would give 10 for three pieces.
  type("line-price", "100");
  type("line-qty", "3");
  QTest::mouseClick(part<QPushButton>(dialog, "segment-1000"), Qt::LeftButton);
  EXPECT_EQ(box("line-price")->text(), "100");
  // Done hands back scaled numbers: 3 pieces become 3000 and 100 rupees become 10000 paise, with
  // 1000 as the size of the chosen unit.
  EXPECT_EQ(editDone(), (LineEdit{false, 3000, 10000, std::nullopt, 1000, std::nullopt}));
}

TEST_F(LineDialogTest, ALineThatCameWithItsOwnPriceKeepsItWhenTheQuantityChanges) {
  LineDialogSetup setup = soap();
  // 1250 differs from the 1000 that soapPrice gives for this line, so it counts as the line's own
  // price. Otherwise 24 pieces would bring it to 9.
  setup.price = 1250;
  open(setup);
  EXPECT_EQ(box("line-price")->text(), "12.5");
  QTest::keyClicks(box("line-qty"), "24");
  EXPECT_EQ(box("line-price")->text(), "12.5");
}

TEST_F(LineDialogTest, DoneStaysOpenWithTheTextUnderEachRefusedBox) {
  open(soap());
  type("line-qty", "");
  type("line-price", "12..5");
  QTest::mouseClick(part<QPushButton>(dialog, "segment-percent"), Qt::LeftButton);
  // Just over a hundred percent, the smallest step past the limit at two decimals.
  type("line-discount", "100.01");
  press("line-done");
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(errorOf("line-qty"), "Required");
  EXPECT_EQ(errorOf("line-price"), "Enter an amount like 120 or 120.50");
  EXPECT_EQ(errorOf("line-discount"), "Enter an amount like 120 or 120.50");
  // All three boxes are refused in one press, and the keys go to the first of them.
  EXPECT_EQ(dialog->focusWidget(), box("line-qty"));

  // Typing clears the box's error at once, before Done is pressed again.
  QTest::keyClicks(box("line-qty"), "2");
  EXPECT_EQ(errorOf("line-qty"), "");
  type("line-price", "50");
  type("line-discount", "12.5");
  QTest::keyClick(box("line-discount"), Qt::Key_Return);  // Enter is Done
  const auto outcome = closedWith();
  ASSERT_TRUE(outcome && std::holds_alternative<LineEdit>(*outcome));
  // A percentage is kept in hundredths, so 12.5 becomes 1250; the true marks it as a percentage.
  EXPECT_EQ(std::get<LineEdit>(*outcome).discount, (LineDiscount{true, 1250}));
}

TEST_F(LineDialogTest, TheDiscountToggleKeepsTheNumberAndMovesTheSign) {
  LineDialogSetup setup = soap();
  // 1500 is 15 rupees in paise here and 15 percent in hundredths after the toggle. The shared
  // scale lets the number stay as it is while only the flag changes.
  setup.discount = LineDiscount{false, 1500};
  open(setup);
  EXPECT_EQ(box("line-discount")->text(), "15");
  EXPECT_EQ(part<QLabel>(dialog, "line-discount-label")->text(), "Discount (optional)");
  EXPECT_TRUE(part<QLabel>(dialog, "line-discount-prefix")->isVisibleTo(dialog));
  EXPECT_FALSE(part<QLabel>(dialog, "line-discount-suffix")->isVisibleTo(dialog));
  QTest::mouseClick(part<QPushButton>(dialog, "segment-percent"), Qt::LeftButton);
  EXPECT_EQ(box("line-discount")->text(), "15");
  EXPECT_FALSE(part<QLabel>(dialog, "line-discount-prefix")->isVisibleTo(dialog));
  EXPECT_TRUE(part<QLabel>(dialog, "line-discount-suffix")->isVisibleTo(dialog));
  EXPECT_EQ(editDone().discount, (LineDiscount{true, 1500}));
}

TEST_F(LineDialogTest, DetailsBoxesShowWhatTheLineHasAndDoneKeepsTheOtherKeys) {
  LineDialogSetup setup = soap();
  setup.updateProduct = true;
  // Covers the different kinds of key: an empty description and a field with no value still get
  // boxes, while the warranty must come through Done untouched.
  setup.details = core::JsonObject{{"mrp_paise", 5000},
                                   {"description", ""},
                                   {"warranty_months", 12},
                                   {"fields", {{{"name", "Colour"}, {"value", "Red"}}, {{"name", "Lot"}}}}};
  open(setup);
  EXPECT_EQ(part<QLabel>(dialog, "line-field-0-label")->text(), "Colour");
  EXPECT_EQ(box("line-field-0")->text(), "Red");
  EXPECT_EQ(box("line-description")->maxLength(), 500);
  EXPECT_EQ(box("line-field-1")->maxLength(), 100);
  EXPECT_TRUE(part<QCheckBox>(dialog, "line-update-product")->isChecked());
  type("line-description", " Sandal ");
  type("line-field-1", "L-7");
  QTest::mouseClick(part<QPushButton>(dialog, "segment-12000"), Qt::LeftButton);
  part<QCheckBox>(dialog, "line-update-product")->click();
  const LineEdit edit = editDone();
  EXPECT_FALSE(edit.updateProduct);
  EXPECT_EQ(edit.size, 12000);
  // The MRP follows the unit, 5000 for a piece becoming 5000 * 12 = 60000 for a box. The
  // description loses its outer spaces, and the field that had no value gains one.
  EXPECT_EQ(edit.details, (core::JsonObject{{"mrp_paise", 60000},
                                            {"description", "Sandal"},
                                            {"warranty_months", 12},
                                            {"fields", {{{"name", "Colour"}, {"value", "Red"}}, {{"name", "Lot"}, {"value", "L-7"}}}}}));
}

TEST_F(LineDialogTest, BoxesTheLineDoesNotNeedAreLeftOut) {
  LineDialogSetup setup = soap();
  setup.units = {{"pcs", 1000}};
  setup.mayUpdateProduct = false;
  setup.details = core::JsonObject{{"mrp_paise", 5000}};
  open(setup);
  // A single unit leaves nothing to toggle, and details without a description or fields give no
  // boxes for them. The unit's name still shows beside the quantity.
  EXPECT_EQ(dialog->findChild<QWidget*>("line-unit"), nullptr);
  EXPECT_EQ(dialog->findChild<QWidget*>("line-description"), nullptr);
  EXPECT_EQ(dialog->findChild<QWidget*>("line-field-0"), nullptr);
  EXPECT_EQ(dialog->findChild<QWidget*>("line-update-product"), nullptr);
  EXPECT_EQ(part<QLabel>(dialog, "line-qty-suffix")->text(), "pcs");
}

TEST_F(LineDialogTest, RemoveOnlyAsksForTheLineToGoWhateverTheBoxesHold) {
  LineDialogSetup setup = soap();
  setup.size = 12000;
  setup.discount = LineDiscount{true, 500};
  setup.details = core::JsonObject{{"mrp_paise", 60000}};
  setup.updateProduct = true;
  open(setup);
  // Done would refuse an empty quantity, but Remove runs no checks and its outcome carries nothing
  // from the boxes.
  type("line-qty", "");
  type("line-price", "abc");
  press("line-remove");
  EXPECT_EQ(closedWith(), std::optional<LineOutcome>(LineRemoval{}));
}

TEST_F(LineDialogTest, CancelAndEscGiveNothing) {
  for (const bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Esc" : "Cancel");
    open(soap());
    type("line-qty", "7");
    if (escape)
      QTest::keyClick(box("line-qty"), Qt::Key_Escape);
    else
      press("line-cancel");
    EXPECT_EQ(closedWith(), std::nullopt);
  }
}

TEST_F(LineDialogTest, EveryTextIsInTheLanguageShown) {
  for (const std::string language : {"hi", "bn", "gu", "mr"}) {
    SCOPED_TRACE(language);
    texts = l10n::localizationsFor(language);
    LineDialogSetup setup = soap();
    setup.units = {{"dz", 12000}, {"nos", 1000}};
    setup.details = core::JsonObject{{"description", "x"}};
    open(setup);
    // Refused input brings the error texts into view, so that they are checked for English too.
    type("line-qty", "");
    type("line-price", "x");
    press("line-done");
    const auto left = features::testing::englishLeftIn(features::testing::shownTexts(dialog), language);
    EXPECT_TRUE(left.empty()) << ::testing::PrintToString(left);
    press("line-cancel");
    closedWith();
  }
}

// Here the outcome is a finished bill line, not a choice between an edit and a removal.
class CustomLineTest : public PickRig<data::repositories::BillLine> {
protected:
  CustomLineTest() : PickRig("custom-line-dialog") {}
  QDialog* open() { return start(addCustomLine(&page, *context)); }
  QLineEdit* box(const char* name) { return part<QLineEdit>(dialog, name); }
  std::string errorOf(const char* name) {
    auto* label = part<QLabel>(dialog, QString(name) + "-error");
    return label->isVisibleTo(dialog) ? label->text().toStdString() : std::string();
  }
  void add() { QTest::mouseClick(part<QPushButton>(dialog, "custom-line-add"), Qt::LeftButton); }
  void chooseRate(std::int64_t rateBp) {
    auto* rate = part<QComboBox>(dialog, "custom-line-rate");
    // The value is looked up as a 64-bit integer, and findData gives -1 when no entry has it. The
    // assertion then leaves only this helper, not the test that called it.
    const int index = rate->findData(QVariant::fromValue(rateBp));
    ASSERT_GE(index, 0);
    rate->setFocus();
    rate->setCurrentIndex(index);
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so it is
    // sent by hand.
    emit rate->activated(index);
  }
};

TEST_F(CustomLineTest, AddRefusesABlankNameAZeroPriceAndAZeroQuantity) {
  open();
  EXPECT_EQ(dialog->windowTitle(), "Product not in the list");
  EXPECT_EQ(dialog->focusWidget(), box("custom-line-name"));
  EXPECT_EQ(box("custom-line-qty")->text(), "1");
  QTest::keyClicks(box("custom-line-price"), "0");
  // Cleared first so that the 0 stands alone and does not join the 1 already in the box.
  box("custom-line-qty")->clear();
  QTest::keyClicks(box("custom-line-qty"), "0");
  add();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(errorOf("custom-line-name"), "Required");
  EXPECT_EQ(errorOf("custom-line-price"), "Enter an amount like 120 or 120.50");
  EXPECT_EQ(errorOf("custom-line-qty"), "Required");

  QTest::keyClicks(box("custom-line-name"), " Gift wrap ");
  box("custom-line-price")->clear();
  QTest::keyClicks(box("custom-line-price"), "25");
  box("custom-line-qty")->clear();
  QTest::keyClicks(box("custom-line-qty"), "2.5");
  chooseRate(1800);
  QTest::keyClick(box("custom-line-qty"), Qt::Key_Return);
  const auto line = closedWith();
  ASSERT_TRUE(line);
  // The line belongs to no product, so its name, unit and price have to stand on their own.
  EXPECT_EQ(line->itemId, std::nullopt);
  EXPECT_EQ(line->name, "Gift wrap");
  EXPECT_EQ(line->unit, "pcs");
  EXPECT_EQ(line->qtyMilli, 2500);
  EXPECT_EQ(line->unitPricePaise, 2500);
  EXPECT_EQ(line->taxRateBp, 1800);
  EXPECT_TRUE(line->priceIncludesTax);
  EXPECT_EQ(line->unitSizeMilli, 1000);
}

TEST_F(CustomLineTest, NoRateChosenIsZero) {
  open();
  QTest::keyClicks(box("custom-line-name"), "Bag");
  QTest::keyClicks(box("custom-line-price"), "5");
  add();
  const auto line = closedWith();
  ASSERT_TRUE(line);
  // Add does not insist on a rate; leaving it alone gives a line without tax.
  EXPECT_EQ(line->taxRateBp, 0);
}

TEST_F(CustomLineTest, TheRateGoesWhenTheFirmIsNoLongerRegularAndAddsNoTax) {
  open();
  EXPECT_TRUE(part<QWidget>(dialog, "custom-line-rate")->isVisibleTo(dialog));
  QTest::keyClicks(box("custom-line-name"), "Bag");
  QTest::keyClicks(box("custom-line-price"), "5");
  chooseRate(500);
  books().settings().updateBusiness({{"gst_mode", "composition"}});
  // The open dialog follows the business settings, but the change may reach it a little later,
  // hence the wait.
  runUntil([&] { return !part<QWidget>(dialog, "custom-line-rate")->isVisibleTo(dialog); });
  EXPECT_EQ(box("custom-line-name")->text(), "Bag");  // what was typed stays
  add();
  const auto line = closedWith();
  ASSERT_TRUE(line);
  // The 500 chosen earlier must not survive in the hidden box and reach the line.
  EXPECT_EQ(line->taxRateBp, 0);
}

TEST_F(CustomLineTest, EveryTextIsInTheLanguageShown) {
  for (const std::string language : {"hi", "bn", "gu", "mr"}) {
    SCOPED_TRACE(language);
    texts = l10n::localizationsFor(language);
    open();
    // Adding with a blank name is refused, which keeps the dialog open with its error texts
    // showing.
    add();
    // The rates show the labels the business stored for them, not catalogue texts.
    auto shown = features::testing::shownTexts(dialog);
    std::erase_if(shown, [](const auto& text) { return text.where == "custom-line-rate entry"; });
    const auto left = features::testing::englishLeftIn(shown, language);
    EXPECT_TRUE(left.empty()) << ::testing::PrintToString(left);
    QTest::mouseClick(part<QPushButton>(dialog, "custom-line-cancel"), Qt::LeftButton);
    // Each round ends with its dialog closed, so the next language starts with a new one.
    closedWith();
  }
}

TEST_F(CustomLineTest, CancelGivesNothing) {
  open();
  QTest::keyClicks(box("custom-line-name"), "Bag");
  QTest::mouseClick(part<QPushButton>(dialog, "custom-line-cancel"), Qt::LeftButton);
  EXPECT_EQ(closedWith(), std::nullopt);
}

}  // namespace
}  // namespace tamvio::features::stepeditor
