// Bill fields: the slot a new field takes (never one whose values old bills
// still hold), the options as typed, and the section on the numbering page.
#include "features/settings/setup/bill_fields_section.h"
#include "features/settings/setup/bill_field_rules.h"

#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "data/repositories/settings_commands.h"
#include "l10n/areas/settings_setup_tests.h"
#include "setup_rig.h"

namespace tamvio::features::setup {
namespace {

using domain::billing::BillField;
using domain::billing::BillFieldMap;

// Checks bill fields from the rules up to the screen. The rule tests call slotForNewField,
// typedOptions and optionsOk on plain values, with named() making a sale-only field. The section
// tests save a field map through the repository, open the section on the rig's page, work its
// dialog by object names and then read back the cards, the database or the recorded business
// updates. A step that saves is followed by a wait for the dialog to go and by settle(), so that
// the checks see the finished state.
BillField named(const std::string& name) {
  BillField field;
  field.name = name;
  field.kinds = {"sale"};
  return field;
}

TEST(BillFieldRules, ANewFieldTakesTheLowestSlotWithoutOldValues) {
  struct Row { const char* label; std::vector<std::string> taken; std::vector<std::string> holding; std::optional<std::string> slot; };
  // In the third row slots 1 and 3 are taken and 2 still has old values, so the first one that is
  // both free and empty is 4. There are six slots; when none qualifies the answer is nullopt, not
  // a slot with old values.
  const std::vector<Row> rows{
      {"none taken", {}, {}, "1"},
      {"slot 2 freed, its values gone", {"1", "3"}, {}, "2"},
      {"slot 2 freed, old bills still hold its values", {"1", "3"}, {"2"}, "4"},
      {"every free slot holds values", {"1", "2", "3"}, {"4", "5", "6"}, std::nullopt},
      {"all six taken", {"1", "2", "3", "4", "5", "6"}, {}, std::nullopt},
      {"a taken slot's values do not matter", {"1"}, {"1"}, "2"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    BillFieldMap fields;
    for (const auto& slot : r.taken) fields[slot] = named("F" + slot);
    // Stands in for the question to the database whether a bill has a value in a slot, so the rule
    // runs without one.
    const auto holds = [&](std::string_view slot) {
      return std::find(r.holding.begin(), r.holding.end(), slot) != r.holding.end();
    };
    EXPECT_EQ(slotForNewField(fields, holds), r.slot);
  }
}

TEST(BillFieldRules, OptionsAreSplitTrimmedAndChecked) {
  // The blank between two commas is dropped, not kept as an empty option.
  EXPECT_EQ(typedOptions("Cash, , Cheque ,Card"), (std::vector<std::string>{"Cash", "Cheque", "Card"}));
  EXPECT_TRUE(optionsOk({"Cash", "Cheque", "Card"}));
  EXPECT_FALSE(optionsOk({}));
  // Eleven options are one too many; the ten on the next line still pass.
  EXPECT_FALSE(optionsOk(typedOptions("a,b,c,d,e,f,g,h,i,j,k")));
  EXPECT_TRUE(optionsOk(typedOptions("a,b,c,d,e,f,g,h,i,j")));
  EXPECT_FALSE(optionsOk({std::string(31, 'x')}));
  std::string thirty;
  // In UTF-8 this letter takes two bytes, so the option is 60 bytes long but 30 characters, right
  // at the limit that 31 letters x exceed.
  for (int i = 0; i < 30; ++i) thirty += "\u00e9";
  EXPECT_TRUE(optionsOk({thirty})) << "thirty characters, not bytes";
  EXPECT_FALSE(optionsOk({"Cash", "Cash"}));
  EXPECT_TRUE(optionsOk({"Cash", "cash"})) << "an exact comparison";
}

class BillFieldsSectionTest : public testing::SetupRig {
protected:
  BillFieldsSection* openSection() {
    // Owned by the page through Qt's parent link, as is the section below, so neither is deleted
    // by hand.
    new ui::MessageBarHost(&page);  // the numbering page's own host, where the section tells its saves
    auto* section = new BillFieldsSection(*context, true, &page);
    section->resize(600, 700);
    section->show();
    settle();
    return section;
  }
};

// Removing "Doctor's name" from slot 1 while bills hold its values: the next
// new field goes to slot 2, so the old values never show under its name.
TEST_F(BillFieldsSectionTest, ARemovedFieldsSlotIsNotReusedWhileBillsHoldItsValues) {
  BillField doctor = named("Doctor's name");
  books().settings().saveBillFields({{"1", doctor}});
  // Writes a slot 1 value straight into one bill. That value locks the type in the edit dialog and
  // later keeps slot 1 from being given out again.
  run(R"(UPDATE invoices SET custom_fields = '{"1":"Dr. Mehta"}' WHERE rowid = (SELECT min(rowid) FROM invoices))");
  auto* section = openSection();
  click(section, "bill-field-1-edit");
  QDialog* dialog = dialogNamed("bill-field-dialog");
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->findChild<QComboBox*>("bill-field-type")->isEnabled()) << "bills hold values: the type stays";
  click(dialog, "bill-field-remove");
  runUntil([] { return shown<QDialog>("bill-field-dialog") == nullptr; });
  settle();
  // Only the definition goes. The bill's own value stays, which is why the next field gets slot 2
  // although the map is empty.
  EXPECT_EQ(text("SELECT bill_fields FROM business"), "{}");

  click(section, "bill-field-add");
  dialog = dialogNamed("bill-field-dialog");
  retype(dialog, "bill-field-name", "Vehicle no.");
  auto* sale = dialog->findChild<QCheckBox*>("bill-field-kind-sale");
  EXPECT_TRUE(sale->isChecked());
  // Sale is the only kind ticked, so a click to clear it has to leave it ticked.
  sale->click();
  EXPECT_TRUE(sale->isChecked()) << "a new field applies to the sale bill at least";
  // Set after the removal, so that businessUpdates() below lists the new field's save alone.
  mark();
  click(dialog, "bill-field-save");
  runUntil([] { return shown<QDialog>("bill-field-dialog") == nullptr; });
  settle();
  EXPECT_EQ(businessUpdates(),
            std::vector<std::string>{R"({"bill_fields":{"2":{"name":"Vehicle no.","kinds":["sale"],"print":true}}})"});
  EXPECT_EQ(visible<QLabel>(section, "bill-field-2-title")->text(), "Vehicle no.");
  EXPECT_EQ(barText(section).toStdString(), l10n::SettingsSetupTestsTexts::of(*texts).bfSaved());
}

// Fields saved elsewhere come into the cards in place: the card the keys are
// on stays the same widget with the focus, a renamed field's labels change,
// a new one goes where its slot is, and Tab goes through them in that order.
TEST_F(BillFieldsSectionTest, FieldsSavedElsewhereChangeTheCardsInPlace) {
  books().settings().saveBillFields({{"1", named("Doctor")}, {"3", named("Ward")}});
  auto* section = openSection();
  // A widget has the keyboard focus only in the active window, so without this wait hasFocus() and
  // the Tab steps below could fail for reasons outside the section.
  page.activateWindow();
  runUntil([this] { return QApplication::activeWindow() == &page; });
  // These pointers are kept to compare later: equal pointers show that the cards were updated, not
  // built anew.
  auto* ward = visible<QPushButton>(section, "bill-field-3-edit");
  auto* doctorTitle = visible<QLabel>(section, "bill-field-1-title");
  ASSERT_TRUE(ward != nullptr && doctorTitle != nullptr);
  ward->setFocus();

  // A save takes the whole map, so Ward is given again although it does not change.
  books().settings().saveBillFields({{"1", named("Doctor's name")}, {"2", named("Bed")}, {"3", named("Ward")}});
  settle();
  EXPECT_EQ(visible<QPushButton>(section, "bill-field-3-edit"), ward);
  EXPECT_TRUE(ward->hasFocus());
  EXPECT_EQ(visible<QLabel>(section, "bill-field-1-title"), doctorTitle);
  EXPECT_EQ(doctorTitle->text(), "Doctor's name");
  auto* bed = visible<QPushButton>(section, "bill-field-2-edit");
  ASSERT_NE(bed, nullptr);
  EXPECT_LT(visible<QWidget>(section, "bill-field-1")->y(), visible<QWidget>(section, "bill-field-2")->y());
  EXPECT_LT(visible<QWidget>(section, "bill-field-2")->y(), visible<QWidget>(section, "bill-field-3")->y());
  // Qt's default Tab order follows creation, and the Bed card was made last. Going 1, 2, 3
  // therefore shows that the order was set again by slot.
  visible<QPushButton>(section, "bill-field-1-edit")->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), bed);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), ward);
}

// A sync while the dialog is open redraws the cards, never the dialog: what
// was typed stays, and saving keeps the field that came in meanwhile.
TEST_F(BillFieldsSectionTest, ASyncWhileTheDialogIsOpenKeepsWhatWasTyped) {
  books().settings().saveBillFields({{"1", named("Doctor")}});
  auto* section = openSection();
  click(section, "bill-field-add");
  QDialog* dialog = dialogNamed("bill-field-dialog");
  ASSERT_NE(dialog, nullptr);
  retype(dialog, "bill-field-name", "Vehicle no.");
  // Arrives after the dialog opened with slot 1 alone taken. The save below must build on this
  // newer map; one made from the map at opening would lose Ward.
  books().settings().saveBillFields({{"1", named("Doctor")}, {"3", named("Ward")}});
  settle();
  ASSERT_EQ(shown<QDialog>("bill-field-dialog"), dialog);
  EXPECT_EQ(dialog->findChild<QLineEdit*>("bill-field-name")->text(), "Vehicle no.");
  click(dialog, "bill-field-save");
  runUntil([] { return shown<QDialog>("bill-field-dialog") == nullptr; });
  settle();
  // Slot 2 is still the lowest free one, between Doctor in 1 and the newly arrived Ward in 3.
  EXPECT_EQ(visible<QLabel>(section, "bill-field-2-title")->text(), "Vehicle no.");
  EXPECT_EQ(visible<QLabel>(section, "bill-field-3-title")->text(), "Ward");
}

TEST_F(BillFieldsSectionTest, AChoiceFieldNeedsGoodOptions) {
  // Starts with no fields stored at all, so the new one is expected in slot 1.
  business(R"({"bill_fields":null})");
  auto* section = openSection();
  click(section, "bill-field-add");
  QDialog* dialog = dialogNamed("bill-field-dialog");
  retype(dialog, "bill-field-name", "Paid by");
  auto* type = dialog->findChild<QComboBox*>("bill-field-type");
  // The item is found by its data, the enum value as an int, so neither the language nor the order
  // of the list matters.
  type->setCurrentIndex(type->findData(static_cast<int>(domain::billing::BillFieldType::choice)));
  settle();
  retype(dialog, "bill-field-options", "Cash, Cash");
  // The repeated option is refused with a note, and the dialog stays open, as the same one is
  // typed into and saved next.
  click(dialog, "bill-field-save");
  EXPECT_EQ(dialog->findChild<QLabel*>("bill-field-options-note")->text().toStdString(),
            l10n::SettingsSetupTestsTexts::of(*texts).bfOptionsError());
  retype(dialog, "bill-field-options", "Cash, , Cheque ,Card");
  click(dialog, "bill-field-save");
  runUntil([] { return shown<QDialog>("bill-field-dialog") == nullptr; });
  settle();
  // A choice field stores its type and its cleaned options; the plain field saved in the first
  // section test has neither key.
  EXPECT_EQ(text("SELECT bill_fields FROM business"),
            R"({"1":{"name":"Paid by","kinds":["sale"],"print":true,"type":"choice","options":["Cash","Cheque","Card"]}})");
}

}  // namespace
}  // namespace tamvio::features::setup
