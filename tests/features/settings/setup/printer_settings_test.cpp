// This computer's printing choices: the tile's line, the dialog's controls
// over its own copy, the printer picker over the platform's printers, and the
// preferences written only on Save.
#include "features/settings/setup/printer_settings_tile.h"

#include <gtest/gtest.h>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include "app/providers/print_settings.h"
#include "setup_rig.h"
#include "ui/segmented_switch.h"

namespace tamvio::features::setup {
namespace {

using app::PrintSettings;
using domain::printing::BillFormat;

// Checks one computer's printing choices, first as a plain function and then through the widgets.
// The table test hands settings straight to the subtitle function; the fixture tests open the
// tile, click it for the dialog and work the controls by object name. Results are read from the
// labels and from the stored preferences, which must not change before the dialog is saved. The
// helpers share the tile pointer, so openTile() has to run before openDialog() or subtitle().
TEST(PrintSettingsSubtitle, NamesThePaperAndWhereBillsGo) {
  const auto texts = l10n::localizationsFor("en");
  struct Case {
    const char* label;
    PrintSettings settings;
    const char* line;
  };
  // The direct flag picks the second half of the line. With it off, a saved name such as Counter
  // is left out; with it on and no name saved, the general word Printer stands in.
  const std::vector<Case> cases{
      {"never saved", {}, "A4 · Ask each time"},
      {"a printer, asking", {BillFormat::roll58, "q1", "Counter", false, 1, true}, "58 mm roll · Ask each time"},
      {"direct", {BillFormat::a5, "q1", "Counter", true, 1, true}, "A5 · Counter"},
      {"direct, no name saved", {BillFormat::roll80, "q1", std::nullopt, true, 1, true}, "80 mm roll · Printer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(printSettingsSubtitle(*texts, c.settings), c.line);
  }
}

class PrinterSettingsTest : public testing::SetupRig {
protected:
  PrintSettingsTile* openTile() { return tile = open<PrintSettingsTile>(640); }
  QDialog* openDialog() {
    // The tile is clicked itself, since click() searches the children of the widget it is given
    // and would not find the tile.
    QTest::mouseClick(tile, Qt::LeftButton);
    settle();
    return dialogNamed("printer-settings-dialog");
  }
  // Reads the label without a null check, so the tile must be open and its subtitle visible.
  QString subtitle() { return visible<QLabel>(tile, "printer-settings-subtitle")->text(); }
  QAbstractButton* button(QDialog* dialog, const char* name) { return visible<QAbstractButton>(dialog, name); }
  void format(QDialog* dialog, const char* code) { click(dialog, QString("segment-") + code); }
  // Runs before the base class is torn down, while the page and the preferences still exist. The
  // condition holds at once, so this fixture adds no wait of its own.
  ~PrinterSettingsTest() override { closeAndWait([] { return true; }); }

  // The page's layout takes the tile in, so the page deletes it. A test that deletes it earlier
  // must call openTile() again before using this pointer.
  PrintSettingsTile* tile = nullptr;
};

TEST_F(PrinterSettingsTest, ANewComputerShowsTheDefaultsAndCopiesStayBetweenOneAndThree) {
  openTile();
  EXPECT_EQ(subtitle(), "A4 · Ask each time");
  QDialog* dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->findChild<ui::SegmentedSwitch*>("printer-format")->value(), "a4");
  EXPECT_EQ(visible<QLabel>(dialog, "printer-name")->text(), "Ask each time");
  // Printing without asking needs a printer to print on, and none is chosen yet.
  EXPECT_FALSE(button(dialog, "printer-direct")->isEnabled());
  EXPECT_FALSE(button(dialog, "printer-direct")->isChecked());
  EXPECT_EQ(visible(dialog, "printer-upi-qr"), nullptr);
  struct Step {
    const char* press;
    const char* copies;
    bool fewer, more;
  };
  EXPECT_FALSE(button(dialog, "printer-copies-fewer")->isEnabled());
  // The flags are the states after the press. Starting from 1 the count runs 2, 3, 2, 1: "more"
  // goes off at 3, "fewer" goes off again at 1.
  for (const Step& s : std::vector<Step>{{"printer-copies-more", "2", true, true},
                                         {"printer-copies-more", "3", true, false},
                                         {"printer-copies-fewer", "2", true, true},
                                         {"printer-copies-fewer", "1", false, true}}) {
    SCOPED_TRACE(std::string(s.press) + " to " + s.copies);
    click(dialog, s.press);
    EXPECT_EQ(visible<QLabel>(dialog, "printer-copies")->text(), s.copies);
    EXPECT_EQ(button(dialog, "printer-copies-fewer")->isEnabled(), s.fewer);
    EXPECT_EQ(button(dialog, "printer-copies-more")->isEnabled(), s.more);
  }
  // The UPI switch is there only for rolls; hidden, it keeps its value.
  format(dialog, "roll58");
  ASSERT_NE(visible(dialog, "printer-upi-qr"), nullptr);
  // Turns the switch off, so finding it off at the 80 mm roll proves that its value outlived the
  // A5 step.
  click(dialog, "printer-upi-qr");
  format(dialog, "a5");
  EXPECT_EQ(visible(dialog, "printer-upi-qr"), nullptr);
  format(dialog, "roll80");
  EXPECT_FALSE(button(dialog, "printer-upi-qr")->isChecked());
  click(dialog, "printer-settings-cancel");
  runUntil([] { return shown<QDialog>("printer-settings-dialog") == nullptr; });
  EXPECT_EQ(preferences.value("print_format"), std::nullopt) << "nothing stored without Save";
  EXPECT_EQ(subtitle(), "A4 · Ask each time");
}

TEST_F(PrinterSettingsTest, AChosenPrinterAllowsPrintingWithoutAskingAndSaveStoresIt) {
  // The order matters: the single Down press in the picker is expected to end on the second name.
  services.printerNames = {"Office-Laser", "Counter-Thermal"};
  openTile();
  QDialog* dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  click(dialog, "printer-choose");
  QDialog* picker = dialogNamed("printer-picker");
  ASSERT_NE(picker, nullptr);
  click(picker, "printer-picker-cancel");
  runUntil([] { return shown<QDialog>("printer-picker") == nullptr; });
  EXPECT_FALSE(button(dialog, "printer-direct")->isEnabled()) << "cancelled: nothing changes";
  click(dialog, "printer-choose");
  picker = dialogNamed("printer-picker");
  auto* list = visible<QListWidget>(picker, "printer-list");
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Down);
  click(picker, "printer-picker-done");
  runUntil([] { return shown<QDialog>("printer-picker") == nullptr; });
  settle();
  EXPECT_EQ(visible<QLabel>(dialog, "printer-name")->text(), "Counter-Thermal");
  ASSERT_TRUE(button(dialog, "printer-direct")->isEnabled());
  click(dialog, "printer-direct");
  format(dialog, "roll80");
  click(dialog, "printer-settings-save");
  runUntil([] { return shown<QDialog>("printer-settings-dialog") == nullptr; });
  // The tile redraws in queued calls after the dialog has gone, so its line is read only after
  // these rounds.
  settle();
  EXPECT_EQ(subtitle(), "80 mm roll · Counter-Thermal");
  // In this rig a printer's address and its name are the same text.
  EXPECT_EQ(preferences.value("print_printer_url"), "Counter-Thermal");
  EXPECT_EQ(preferences.value("print_direct"), "true");
  EXPECT_EQ(preferences.value("print_format"), "roll80");

  // Direct printing off: every print asks again, the printer stays chosen.
  dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(button(dialog, "printer-direct")->isChecked());
  // The switch was just seen on, so this click turns it off.
  click(dialog, "printer-direct");
  click(dialog, "printer-settings-save");
  runUntil([] { return shown<QDialog>("printer-settings-dialog") == nullptr; });
  settle();
  EXPECT_EQ(subtitle(), "80 mm roll · Ask each time");
  EXPECT_EQ(preferences.value("print_printer_name"), "Counter-Thermal");
}

TEST_F(PrinterSettingsTest, AComputerWithoutPrintersSaysSo) {
  openTile();
  QDialog* dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  // No printer names were given to the services in this test, so the picker has nothing to list.
  click(dialog, "printer-choose");
  QDialog* picker = dialogNamed("printer-picker");
  ASSERT_NE(picker, nullptr);
  EXPECT_NE(visible(picker, "printer-none"), nullptr);
  EXPECT_FALSE(button(picker, "printer-picker-done")->isEnabled());
}

TEST_F(PrinterSettingsTest, NoTextIsCutOffInAnyLanguage) {
  for (const char* language : {"en", "hi", "bn", "gu", "mr"}) {
    SCOPED_TRACE(language);
    // Must come before openTile(), because a new language reaches only pages opened afterwards.
    speak(language);
    openTile();
    QDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // A roll format brings up the UPI switch, so its text is measured as well.
    format(dialog, "roll58");
    EXPECT_EQ(cutTexts(dialog), std::vector<std::string>{});
    EXPECT_EQ(cutTexts(tile), std::vector<std::string>{});
    dialog->close();
    runUntil([] { return shown<QDialog>("printer-settings-dialog") == nullptr; });
    // open() adds to the same column each time, so the tile of this language has to go before the
    // next one comes.
    delete tile;
    settle();
  }
}

}  // namespace
}  // namespace tamvio::features::setup
