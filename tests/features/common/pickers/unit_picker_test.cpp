// The unit picker as a person uses it over a screen of the sample shop: the
// dropdowns chosen from their lists, rates typed, "Save", "Cancel" and Esc.
#include "features/common/pickers/unit_picker.h"

#include <gtest/gtest.h>

#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "picker_rig.h"

namespace tamvio::features::pickers {
namespace {

using domain::products::ProductSettings;
using domain::units::ProductUnits;

// Works the dialog through its object names with mouse and key events, so the wiring between
// widgets and rules is tested along with the rules. The dialog and its outcome are held by the rig
// it derives from.
class UnitPickerTest : public testing::PickRig<ProductUnits> {
protected:
  UnitPickerTest() : PickRig("unit-picker") {}

  // By default the shop has its unit switches off and no conversion rules, so rows and rates then
  // come from the units passed in. The shop's own unit list is left absent in all these tests.
  QDialog* open(const ProductUnits& units, const char* switches = "{}", const char* conversions = "[]") {
    return start(showUnitPicker(&page, *context, units,
                                ProductSettings::fromJson(std::nullopt, switches, std::nullopt, conversions)));
  }
  // Opens the dropdown's list and clicks the entry with that label.
  void choose(const char* name, const QString& label) {
    auto* box = part<QComboBox>(dialog, name);
    const int index = box->findText(label);
    // A failed ASSERT leaves just this helper and not the test that called it, so later checks may
    // fail as well; the label printed here names the first cause.
    ASSERT_GE(index, 0) << label.toStdString();
    box->showPopup();
    QAbstractItemView* list = box->view();
    // The list must be on screen before its rows have a place that can be clicked.
    runUntil([list] { return list->isVisible(); });
    const QModelIndex entry = list->model()->index(index, 0);
    // In a long list the row may lie outside the visible part, where its rectangle's centre would
    // miss the viewport, so it is scrolled in first.
    list->scrollTo(entry);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(entry).center());
    // Waiting for the list to close lets the choice take effect before the text is compared.
    runUntil([list] { return !list->isVisible(); });
    ASSERT_EQ(box->currentText(), label);
  }
  // Asks whether the part is hidden inside the dialog, whatever the state of the dialog's own
  // window.
  bool showsPart(const char* name) { return part<QWidget>(dialog, name)->isVisibleTo(dialog); }
  QString rateText(const char* name) { return part<QLineEdit>(dialog, name)->text(); }
  // Replaces the whole text by keystrokes. These raise textEdited as a person's typing does, which
  // setText would not.
  void typeRate(const char* name, const QString& text) {
    auto* field = part<QLineEdit>(dialog, name);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
  }
  void click(const char* name) { QTest::mouseClick(part<QPushButton>(dialog, name), Qt::LeftButton); }
  // A hidden label reads as empty even if it still holds a sentence, so "" means that no error is
  // shown.
  QString error(const char* name) {
    auto* label = part<QLabel>(dialog, name);
    return label->isVisibleTo(dialog) ? label->text() : QString();
  }
};

TEST_F(UnitPickerTest, AThreeUnitItemShowsItsUnitsAndNoneDropsTheThird) {
  // No switch is on: the second and third rows show because the item uses those units.
  open({.base = "box", .secondary = "strip", .baseRate = 10000, .granular = "tab", .secondaryRate = 10000});
  EXPECT_EQ(dialog->windowTitle(), "Select unit");
  EXPECT_EQ(dialog->width(), 460);
  EXPECT_EQ(part<QComboBox>(dialog, "unit-base")->currentText(), "Box (box)");
  EXPECT_EQ(part<QComboBox>(dialog, "unit-secondary")->currentText(), "strip");
  EXPECT_EQ(part<QComboBox>(dialog, "unit-granular")->currentText(), "Tablets (tab)");
  // "None" stands first in the second dropdown, so a unit can be taken away again.
  EXPECT_EQ(part<QComboBox>(dialog, "unit-secondary")->itemText(0), "None");
  EXPECT_EQ(part<QComboBox>(dialog, "unit-base")->findText("Tablets (tab)"), -1);
  // The sentence around the field uses the short codes, larger unit first: "1 box  =  " 10
  // "strip".
  EXPECT_EQ(part<QLabel>(dialog, "unit-base-rate-prefix")->text(), "1 box  =  ");
  EXPECT_EQ(part<QLabel>(dialog, "unit-base-rate-suffix")->text(), "strip");
  EXPECT_EQ(part<QLabel>(dialog, "unit-secondary-rate-prefix")->text(), "1 strip  =  ");
  EXPECT_EQ(rateText("unit-base-rate"), "10");
  EXPECT_EQ(rateText("unit-secondary-rate"), "10");

  // Taking the second unit away hides its rate and the third unit's row together, and the save
  // then carries neither.
  choose("unit-secondary", "None");
  EXPECT_FALSE(showsPart("unit-granular-row"));
  EXPECT_FALSE(showsPart("unit-base-rate-row"));
  click("unit-save");
  EXPECT_EQ(closedWith(), (ProductUnits{.base = "box"}));
}

TEST_F(UnitPickerTest, ASecondUnitNeedsARateAboveOneBeforeItSaves) {
  open({.base = "box"}, R"({"second_unit":true})");
  EXPECT_TRUE(showsPart("unit-secondary-row"));
  EXPECT_FALSE(showsPart("unit-granular-row"));
  // There is nothing to convert until a second unit is chosen, so the rate's row waits for it.
  EXPECT_FALSE(showsPart("unit-base-rate-row"));
  choose("unit-secondary", "Pieces (pcs)");
  EXPECT_TRUE(showsPart("unit-base-rate-row"));
  EXPECT_EQ(rateText("unit-base-rate"), "");
  // The choice just made in the second dropdown leaves the first one's list at once.
  EXPECT_EQ(part<QComboBox>(dialog, "unit-base")->findText("Pieces (pcs)"), -1);

  click("unit-save");
  EXPECT_EQ(error("unit-base-rate-error"), "More than 1: the first unit is the larger");
  // Typing takes the error away even though 1 is still too small. The rate is judged again at the
  // next save, which brings the same sentence back and keeps the dialog open.
  typeRate("unit-base-rate", "1");
  EXPECT_EQ(error("unit-base-rate-error"), "");
  click("unit-save");
  EXPECT_EQ(error("unit-base-rate-error"), "More than 1: the first unit is the larger");
  EXPECT_FALSE(outcome.done);

  typeRate("unit-base-rate", "12");
  click("unit-save");
  // The typed 12 is handed back in thousandths, as 12000.
  EXPECT_EQ(closedWith(), (ProductUnits{.base = "box", .secondary = "pcs", .baseRate = 12000}));
}

TEST_F(UnitPickerTest, TheShopsConversionFillsAnEmptyRateAndNeverATypedOne) {
  // Sizes are in thousandths too: 50000 fills in "50" for bag to kg, and 1000000 fills in "1000"
  // for kg to g.
  open({.base = "bag"}, R"({"second_unit":true,"granular_unit":true})",
       R"([{"unit":"bag","stock_unit":"kg","size_milli":50000},{"unit":"kg","stock_unit":"g","size_milli":1000000}])");
  choose("unit-secondary", "Kilograms (kg)");
  EXPECT_EQ(rateText("unit-base-rate"), "50");
  EXPECT_TRUE(showsPart("unit-granular-row"));
  typeRate("unit-base-rate", "25");
  // A detour over a unit without a rule, then back to one whose rule says 50: the typed 25 has to
  // survive both changes.
  choose("unit-secondary", "Bottles (btl)");
  choose("unit-secondary", "Kilograms (kg)");
  EXPECT_EQ(rateText("unit-base-rate"), "25");
  choose("unit-granular", "Grams (g)");
  EXPECT_EQ(part<QLabel>(dialog, "unit-secondary-rate-prefix")->text(), "1 kg  =  ");
  EXPECT_EQ(rateText("unit-secondary-rate"), "1000");
  click("unit-save");
  EXPECT_EQ(closedWith(), (ProductUnits{.base = "bag", .secondary = "kg", .baseRate = 25000, .granular = "g",
                                        .secondaryRate = 1000000}));
}

TEST_F(UnitPickerTest, CancelAndEscapeHandBackNothing) {
  open({.base = "box", .secondary = "pcs", .baseRate = 12000});
  // A choice is made before cancelling, so the test would notice if a change leaked out through
  // "Cancel".
  choose("unit-base", "Cartons (ctn)");
  click("unit-cancel");
  EXPECT_EQ(closedWith(), std::nullopt);

  // Esc is tried on a newly opened dialog, as the first one has closed.
  open({.base = "box"});
  QTest::keyClick(dialog, Qt::Key_Escape);
  EXPECT_EQ(closedWith(), std::nullopt);
}

}  // namespace
}  // namespace tamvio::features::pickers
