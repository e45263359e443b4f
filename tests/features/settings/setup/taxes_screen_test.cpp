// The taxes page over the sample shop on a database file, used by clicks,
// keys and typing: its route and first-frame set-up, its layout by width, the
// registration and its GSTIN dialog, the switches, the rates, the groups and
// TDS and TCS, each write one business update with only its keys, and the
// known refusals told in one message each.
#include "features/settings/setup/taxes_screen.h"

#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>

#include "../../root_rig.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/item_commands.h"
#include "data/repositories/settings_commands.h"
#include "domain/tax/gstin.h"
#include "features/settings/setup/tax_setup_rules.h"
#include "l10n/app_localizations.h"
#include "l10n/areas/settings_setup_tests.h"
#include "setup_rig.h"
#include "ui/segmented_switch.h"
#include "ui/state_picker.h"

namespace tamvio::features::setup {
namespace {

using Json = nlohmann::ordered_json;

// Tests the taxes page from its display rules up to the rows it stores. One table test calls
// taxesShown() directly, one opens the page through the router, and the others click and type on a
// page of its own, then read the outbox, the tables and the message bar. Set-up writes go through
// the same repository as the page's, so mark() has to come after them and right before the action
// under test. A test that opens the page again deletes the old one first, as both would land in
// one column. The GSTIN helpers work out the fifteenth character, so a sample can be right or
// wrong in that character alone.
std::string validGstin(const std::string& firstFourteen) {
  return firstFourteen + domain::tax::Gstin::checkDigit(firstFourteen);
}

// Wrong for whatever input: if the right character is A it appends B, otherwise A. Length and the
// first fourteen characters stay good, so only the check character can be the reason for a
// refusal.
std::string wrongCheck(const std::string& firstFourteen) {
  return firstFourteen + (domain::tax::Gstin::checkDigit(firstFourteen) == 'A' ? 'B' : 'A');
}

// The registration part as the page shows it, by mode and right.
TEST(TaxesShown, TheRegistrationPartFollowsTheModeAndTheRight) {
  const auto en = l10n::localizationsFor("en");
  struct Row {
    const char* mode;
    std::optional<std::string> gstin;
    bool editable;
    std::string shown;  // composition hint, GSTIN row, HSN on/enabled/locked, place enabled
  };
  // No row stores an HSN switch, and HSN shows on in each of them. Locked and enabled are
  // separate: a regular business is locked with or without the right, while composition without
  // the right is merely not enabled. An empty GSTIN counts like a missing one and shows no row.
  const std::vector<Row> rows{
      {"none", std::nullopt, true, "- - hsn:on,enabled - place:-"},
      {"none", "27AAPFU0939F1ZV", true, "- - hsn:on,enabled - place:-"},
      {"regular", "27AAPFU0939F1ZV", true, "- gstin hsn:on,-,locked place:enabled"},
      {"regular", "", true, "- - hsn:on,-,locked place:enabled"},
      {"regular", "27AAPFU0939F1ZV", false, "- gstin hsn:on,-,locked place:-"},
      {"composition", "27AAPFU0939F1ZV", true, "hint gstin hsn:on,enabled - place:-"},
      {"composition", std::nullopt, false, "hint - hsn:on,- - place:-"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.mode) + " " + r.gstin.value_or("(none)") + (r.editable ? " editable" : ""));
    data::local::BusinessData business;
    business.gstMode = r.mode;
    business.gstin = r.gstin;
    business.stateCode = std::string("27");
    const TaxesShown shown = taxesShown(*en, business, {}, {}, {}, r.editable);
    // One string per row lets a failure show the flags side by side. A regular business with a
    // GSTIN and the right gives "- gstin hsn:on,-,locked place:enabled"; without the lock, " -"
    // takes the place of ",locked".
    const std::string text = std::string(shown.compositionHint ? "hint" : "-") + " " + (shown.gstinRow ? "gstin" : "-") +
                             " hsn:" + (shown.hsnOn ? "on" : "off") + "," + (shown.hsnEnabled ? "enabled" : "-") +
                             (shown.hsnLocked ? ",locked" : " -") + " place:" + (shown.placeEnabled ? "enabled" : "-");
    EXPECT_EQ(text, r.shown);
  }
}

class TaxesScreenTest : public testing::SetupRig {
protected:
  // The default width lies below 1100, so tests that name no width get the one-column layout.
  TaxesScreen* openTaxes(int width = 1000) { return screen = open<TaxesScreen>(width); }
  // An unknown label gives "(none)" instead of failing here. Look the id up before a rename,
  // because the old label finds nothing afterwards.
  std::string componentId(const std::string& label) {
    return text("SELECT id FROM tax_components WHERE label = ?", {label});
  }
  std::string groupId(const std::string& label) { return text("SELECT id FROM tax_rates WHERE label = ?", {label}); }
  // Takes each visible scroll area as one column of the page; a hidden one does not count.
  int scrollColumns() {
    int count = 0;
    for (auto* scroll : screen->findChildren<QScrollArea*>()) count += scroll->isVisible() ? 1 : 0;
    return count;
  }
  // Sets the registration as stored, outside the page.
  void registration(const char* mode, std::optional<std::string> gstin, std::optional<std::string> state) {
    // A missing value is sent as JSON null and not left out, so each call names the three columns
    // and no GSTIN or state of an earlier step remains.
    books().settings().updateBusiness(Json{{"gst_mode", mode},
                                {"gstin", gstin ? Json(*gstin) : Json(nullptr)},
                                {"state_code", state ? Json(*state) : Json(nullptr)}});
    settle();
  }

  TaxesScreen* screen = nullptr;
};

// Runs the page inside the whole app with its router, where the other fixture puts the bare page
// on a widget.
class TaxesRoute : public features::testing::RootRig {
protected:
  TaxesRoute() : RootRig(Books::onFile) {}
  // Reads the first row without checking that there is one, which suits a count query because it
  // always returns a row.
  std::int64_t count(const char* sql) {
    data::sql::Statement statement(graph->database()->connection(), sql);
    statement.step();
    return statement.integer(0);
  }
};

TEST_F(TaxesRoute, TheRouteOpensThePageAndTheFirstFrameMakesTheBuiltInRatesOnce) {
  // A business from before tax rates had parts: no component, groups without parts.
  data::sql::Statement(graph->database()->connection(), "DELETE FROM tax_components").step();
  data::sql::Statement(graph->database()->connection(), "UPDATE tax_rates SET parts = NULL").step();
  show(1280, "/settings/taxes");
  EXPECT_EQ(shownPage(), "taxes-screen");
  features::testing::letItSettle();
  // The number made is kept and compared later, so the test does not depend on how many built-in
  // rates there are.
  const std::int64_t made = count("SELECT count(*) FROM tax_components");
  EXPECT_GT(made, 0);
  EXPECT_EQ(count("SELECT count(*) FROM tax_rates WHERE parts IS NULL"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM tax_components WHERE label = 'IGST@18%' AND kind = 'igst'"), 1);
  EXPECT_NE(find("tax-rates"), nullptr);
  // Leaves for the home route first, so that opening the page again gives the set-up a second
  // chance to run.
  root->router().go("/");
  features::testing::letItSettle();
  show(1280, "/settings/taxes");
  features::testing::letItSettle();
  EXPECT_EQ(count("SELECT count(*) FROM tax_components"), made) << "a business with rates gets none again";
}

TEST_F(TaxesScreenTest, OneColumnBelow1100AndThreeFrom1100) {
  struct Row { int width; int columns; };
  // 1099 and 1100 sit on the two sides of the limit, which itself belongs to the wide layout.
  for (const Row& r : {Row{640, 1}, Row{1099, 1}, Row{1100, 3}, Row{1400, 3}}) {
    SCOPED_TRACE(r.width);
    openTaxes(r.width);
    EXPECT_EQ(scrollColumns(), r.columns);
    delete screen;
    settle();
  }
  // This page is opened narrow and then widened by one pixel without being opened again, so the
  // three columns can come only from its reaction to the resize.
  openTaxes(1099);
  page.resize(1100, 900);
  settle();
  EXPECT_EQ(scrollColumns(), 3) << "a page that grows lays itself out again";
}

// Regular GST without a stored GSTIN asks for one; cancelling stores
// nothing and keeps "Not registered"; a GSTIN typed in lower case with blanks
// moves the state and is stored trimmed and in capitals, with the mode, in
// one business update of exactly those keys.
TEST_F(TaxesScreenTest, RegistrationAsksForTheGstinOnlyWhenNoneIsStored) {
  // Clears the sample shop's GSTIN and state before the page opens; with a GSTIN stored, Regular
  // would ask for nothing.
  registration("none", std::nullopt, std::nullopt);
  openTaxes();
  mark();
  click(screen, "segment-regular");
  QDialog* dialog = dialogNamed("gstin-dialog");
  ASSERT_NE(dialog, nullptr);
  click(dialog, "gstin-cancel");
  runUntil([] { return shown<QDialog>("gstin-dialog") == nullptr; });
  settle();
  EXPECT_EQ(recordsSinceMark(), 0);
  auto* mode = visible<ui::SegmentedSwitch>(screen, "gst-mode");
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode->value(), "none");

  const std::string gstin = validGstin("29PQRSX9876K1Z");
  click(screen, "segment-regular");
  dialog = dialogNamed("gstin-dialog");
  retype(dialog, "gstin-box", "  " + QString::fromStdString(gstin).toLower() + " ");
  // No state was stored, so 29 in the picker can come only from the first two characters typed.
  EXPECT_EQ(dialog->findChild<ui::StatePicker*>("gstin-state")->field()->currentData().toString(), "29");
  click(dialog, "gstin-save");
  runUntil([] { return shown<QDialog>("gstin-dialog") == nullptr; });
  settle();
  // The payload is compared as text, so an extra key, a missing one or another key order fails.
  EXPECT_EQ(businessUpdates(), std::vector<std::string>{R"({"gst_mode":"regular","gstin":")" + gstin +
                                                        R"(","state_code":"29"})"});
  EXPECT_EQ(text("SELECT gst_mode || ' ' || gstin FROM business"), "regular " + gstin);
  ASSERT_NE(visible(screen, "gstin-row"), nullptr);

  // Not registered keeps the GSTIN; Regular again reuses it without asking.
  mark();
  click(screen, "segment-none");
  click(screen, "segment-regular");
  settle();
  EXPECT_EQ(shown<QDialog>("gstin-dialog"), nullptr);
  // Two clicks make two updates in the order they were clicked. The first names the mode alone,
  // which is why the GSTIN is still there for the second to send again.
  EXPECT_EQ(businessUpdates(), (std::vector<std::string>{R"({"gst_mode":"none"})",
                                                          R"({"gst_mode":"regular","gstin":")" + gstin +
                                                              R"(","state_code":"29"})"}));
}

TEST_F(TaxesScreenTest, TheGstinDialogRefusesInTheOrderOfItsChecks) {
  registration("none", std::nullopt, std::nullopt);
  openTaxes();
  struct Row { const char* label; std::string typed; std::optional<std::string> state; std::string message; };
  // Each refused row passes the checks of the kinds of refusal above it: shape, check character, a
  // state chosen, then the state matching. The prefix 00 belongs to no state, so typing it leaves
  // the picker as it was: empty in one row, on 27 in the next.
  const std::vector<Row> rows{
      {"empty", "", "27", l10n::SettingsSetupTestsTexts::of(*texts).invalidGstin()},
      {"too short", "27PQRSX9876K1Z", "27", l10n::SettingsSetupTestsTexts::of(*texts).invalidGstin()},
      {"a wrong check character", wrongCheck("27PQRSX9876K1Z"), "27", l10n::SettingsSetupTestsTexts::of(*texts).gstinTypo()},
      {"no state chosen", validGstin("00PQRSX9876K1Z"), std::nullopt,
       l10n::SettingsSetupTestsTexts::of(*texts).chooseStateFirst()},
      {"a state code of no state", validGstin("00PQRSX9876K1Z"), "27",
       l10n::SettingsSetupTestsTexts::of(*texts).gstinStateMismatch()},
      {"a known state's GSTIN moves the state", validGstin("29PQRSX9876K1Z"), "27", std::string()},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    // The GSTIN is cleared before each row, because a stored one would be used again and the
    // dialog would not open. The mode goes back to none as well, so that the click on composition
    // is a change.
    if (r.state) {
      registration("none", std::nullopt, r.state);
    } else {
      registration("none", std::nullopt, std::nullopt);
    }
    click(screen, "segment-composition");
    QDialog* dialog = dialogNamed("gstin-dialog");
    ASSERT_NE(dialog, nullptr);
    retype(dialog, "gstin-box", QString::fromStdString(r.typed));
    click(dialog, "gstin-save");
    // An empty message marks the row that is to be accepted.
    if (r.message.empty()) {
      // A known state's GSTIN moved the picker to its state: it is taken.
      runUntil([] { return shown<QDialog>("gstin-dialog") == nullptr; });
      settle();
      EXPECT_EQ(text("SELECT gst_mode || ' ' || state_code FROM business"), "composition 29");
      continue;
    }
    // Found whether it is visible or not, so that the next check can tell a hidden note from a
    // shown one.
    auto* note = dialog->findChild<QLabel*>("gstin-error");
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text().toStdString(), r.message);
    EXPECT_EQ(shown<QDialog>("gstin-dialog"), dialog) << "never closes with a bad GSTIN";
    click(dialog, "gstin-cancel");
    runUntil([] { return shown<QDialog>("gstin-dialog") == nullptr; });
    settle();
  }
}

// The HSN switch is on and locked for a regular business whatever is
// stored; for composition the stored value shows and can be turned; the
// state of supply keeps its value but turns only for a regular business.
// Each turn writes the switches as stored then with that one key changed.
TEST_F(TaxesScreenTest, SwitchesWriteTheirOneKeyOverWhatIsStored) {
  // Stores HSN as off although the sample shop is regular, so the page has to show it on against
  // the stored value.
  business(R"({"tax_settings":{"hsn":false,"tds":true,"place_of_supply":false}})");
  openTaxes();
  auto* hsn = visible<QCheckBox>(screen, "tax-hsn");
  auto* place = visible<QCheckBox>(screen, "tax-place-of-supply");
  EXPECT_TRUE(hsn->isChecked());
  EXPECT_FALSE(hsn->isEnabled());
  EXPECT_FALSE(place->isChecked());
  ASSERT_TRUE(place->isEnabled());
  mark();
  QTest::mouseClick(place, Qt::LeftButton);
  settle();
  // HSN is still false in the payload: the forced "on" is display only and must not be written
  // back with another switch.
  EXPECT_EQ(businessUpdates(),
            std::vector<std::string>{R"({"tax_settings":{"hsn":false,"tds":true,"place_of_supply":true}})"});

  // Written before the page is opened again and before the next mark(), so this update is not
  // counted among the page's own.
  business(R"({"gst_mode":"composition"})");
  delete screen;
  openTaxes();
  hsn = visible<QCheckBox>(screen, "tax-hsn");
  place = visible<QCheckBox>(screen, "tax-place-of-supply");
  EXPECT_FALSE(hsn->isChecked()) << "the stored false shows again";
  EXPECT_TRUE(hsn->isEnabled());
  EXPECT_TRUE(place->isChecked());
  EXPECT_FALSE(place->isEnabled());
  EXPECT_NE(visible(screen, "gst-composition-hint"), nullptr);
  mark();
  // From the keyboard: Space on the focused switch.
  hsn->setFocus();
  QTest::keyClick(hsn, Qt::Key_Space);
  settle();
  // Place of supply goes along as true although its switch is disabled now; rebuilding the
  // settings from enabled switches alone would lose it.
  EXPECT_EQ(businessUpdates(),
            std::vector<std::string>{R"({"tax_settings":{"hsn":true,"tds":true,"place_of_supply":true}})"});
}

TEST_F(TaxesScreenTest, RatesAreAddedWithASuggestedNameAndAnExistingOneIsRefused) {
  openTaxes();
  click(screen, "tax-rates-add");
  QDialog* dialog = dialogNamed("tax-rate-dialog");
  ASSERT_NE(dialog, nullptr);
  // These pointers belong to this dialog and are good only while it lives; the second dialog
  // further down is searched afresh.
  auto* kind = dialog->findChild<QComboBox*>("tax-rate-kind");
  auto* name = dialog->findChild<QLineEdit*>("tax-rate-name");
  auto* percent = dialog->findChild<QLineEdit*>("tax-rate-percent");
  // Nothing has been picked as the kind yet, so the suggested name also shows that the dialog
  // starts on IGST.
  retype(dialog, "tax-rate-percent", "18");
  EXPECT_EQ(name->text(), "IGST@18%");
  kind->setCurrentIndex(kind->findData("cgst"));
  EXPECT_EQ(name->text(), "CGST@18%");
  // Exempt fixes the percentage at 0 and locks its box, and the suggested name carries no figure.
  kind->setCurrentIndex(kind->findData("exempt"));
  EXPECT_EQ(percent->text(), "0");
  EXPECT_FALSE(percent->isEnabled());
  EXPECT_EQ(name->text(), "Exempt");
  kind->setCurrentIndex(kind->findData("cgst"));
  // Rates are kept in thousandths of a percent, so this is one step above 100, the closest value
  // that must be refused.
  retype(dialog, "tax-rate-percent", "100.001");
  click(dialog, "tax-rate-save");
  EXPECT_EQ(dialog->findChild<QLabel*>("tax-rate-percent-error")->text().toStdString(),
            l10n::SettingsSetupTestsTexts::of(*texts).tgPercentError());
  EXPECT_EQ(shown<QDialog>("tax-rate-dialog"), dialog);
  // Typing into the name ends the suggestions: the new percentage below must not replace it with
  // CGST@9%.
  retype(dialog, "tax-rate-name", "State half");
  retype(dialog, "tax-rate-percent", "9");
  EXPECT_EQ(name->text(), "State half") << "a typed name stays";
  mark();
  // What counts is kind and rate, not the name. State half is a new name, yet CGST at 9 is already
  // there; the dialog closes and the refusal appears in the message bar.
  click(dialog, "tax-rate-save");
  runUntil([] { return shown<QDialog>("tax-rate-dialog") == nullptr; });
  settle();
  // CGST 9 % is one of the shop's own: refused with that rate's label, nothing written.
  EXPECT_EQ(barText(screen).toStdString(), l10n::SettingsSetupTestsTexts::of(*texts).tgRateExists("CGST@9%"));
  EXPECT_EQ(recordsSinceMark(), 0);

  click(screen, "tax-rates-add");
  dialog = dialogNamed("tax-rate-dialog");
  // The blanks around the number are dropped, and 0.125 % is stored as 125 thousandths.
  retype(dialog, "tax-rate-percent", " 0.125 ");
  click(dialog, "tax-rate-save");
  runUntil([] { return shown<QDialog>("tax-rate-dialog") == nullptr; });
  settle();
  EXPECT_EQ(text("SELECT kind || ' ' || rate_milli_pct FROM tax_components WHERE label = 'IGST@0.125%'"), "igst 125");
  EXPECT_NE(visible(screen, "tax-component-" + QString::fromStdString(componentId("IGST@0.125%"))), nullptr);
}

// A component used by an active group cannot be switched off: the message
// names the groups; the rename dialog ignores an unchanged name.
TEST_F(TaxesScreenTest, ARateInUseIsNotSwitchedOffAndARenameWritesTheLabel) {
  openTaxes();
  // Built from the id while the old label still exists. The id does not change with the name, so
  // the same widget name works after the rename.
  const QString cgst9 = "tax-component-" + QString::fromStdString(componentId("CGST@9%"));
  mark();
  click(screen, cgst9 + "-toggle");
  EXPECT_EQ(barText(screen).toStdString(), l10n::SettingsSetupTestsTexts::of(*texts).tgRateInUse("GST 18%"));
  EXPECT_EQ(recordsSinceMark(), 0);
  click(screen, cgst9 + "-edit");
  QDialog* dialog = dialogNamed("rename-rate-dialog");
  click(dialog, "rename-rate-save");
  runUntil([] { return shown<QDialog>("rename-rate-dialog") == nullptr; });
  settle();
  EXPECT_EQ(recordsSinceMark(), 0) << "an unchanged name writes nothing";
  click(screen, cgst9 + "-edit");
  dialog = dialogNamed("rename-rate-dialog");
  retype(dialog, "rename-rate-name", "  Central 9  ");
  // Return in the name box has to save just as the button does.
  QTest::keyClick(dialog->findChild<QLineEdit*>("rename-rate-name"), Qt::Key_Return);
  runUntil([] { return shown<QDialog>("rename-rate-dialog") == nullptr; });
  settle();
  // If the new label were not stored, the inner lookup and then this query would both give
  // "(none)", and the comparison would fail.
  EXPECT_EQ(text("SELECT label FROM tax_components WHERE id = ?", {componentId("Central 9")}), "Central 9");
  EXPECT_EQ(visible<QLabel>(screen, cgst9 + "-title")->text(), "Central 9");
}

// Rates changed elsewhere come into the page in place, and so does a width
// past 1100: the button the keys are on is the same widget and keeps them.
TEST_F(TaxesScreenTest, ChangesFromElsewhereAndANewWidthKeepTheFocusedButton) {
  openTaxes(1000);
  // A widget has the keyboard focus only in an active window, so without this wait the hasFocus()
  // checks could fail for no fault of the page.
  page.activateWindow();
  runUntil([this] { return QApplication::activeWindow() == &page; });
  const QString cgst9 = "tax-component-" + QString::fromStdString(componentId("CGST@9%"));
  // Kept to compare addresses later: a rebuilt row could look the same, but its button would be
  // another widget and the focus would be lost.
  auto* edit = visible<QPushButton>(screen, cgst9 + "-edit");
  auto* title = visible<QLabel>(screen, cgst9 + "-title");
  ASSERT_TRUE(edit != nullptr && title != nullptr);
  edit->setFocus();

  // 6000 thousandths are 6 %. The repository is called directly, so the page hears of both changes
  // as it would from another device.
  const std::string added = books().settings().addTaxComponent("sgst", "SGST@6%", 6000);
  books().settings().updateTaxComponent(componentId("CGST@9%"), std::nullopt, "Central 9");
  settle();
  EXPECT_EQ(visible<QPushButton>(screen, cgst9 + "-edit"), edit);
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_EQ(visible<QLabel>(screen, cgst9 + "-title"), title);
  EXPECT_EQ(title->text(), "Central 9");
  EXPECT_NE(visible<QWidget>(screen, "tax-component-" + QString::fromStdString(added)), nullptr);

  // Crosses the 1100 limit, so the rows move into other columns while the focused button has to
  // survive the move.
  page.resize(1200, 900);
  settle();
  EXPECT_EQ(scrollColumns(), 3);
  EXPECT_EQ(visible<QPushButton>(screen, cgst9 + "-edit"), edit);
  EXPECT_TRUE(edit->hasFocus());
}

TEST_F(TaxesScreenTest, AGroupGivenToSevenProductsNamesFiveOfThem) {
  const std::string group = groupId("GST 18%");
  // Takes the group away from the sample products, so that the seven added below are the only ones
  // holding it.
  run("UPDATE items SET tax_rate_id = NULL");
  for (int i = 1; i <= 7; ++i) {
    data::repositories::NewItem item;
    item.name = "Soap " + std::to_string(i);
    item.taxRateId = group;
    books().items().addItem(item);
  }
  openTaxes();
  click(screen, "tax-group-" + QString::fromStdString(group) + "-toggle");
  // Five of the seven names are listed and the ellipsis stands for the other two.
  EXPECT_EQ(barText(screen).toStdString(),
            l10n::SettingsSetupTestsTexts::of(*texts).tgGroupInUse("Soap 1, Soap 2, Soap 3, Soap 4, Soap 5 …"));
  EXPECT_EQ(text("SELECT is_active FROM tax_rates WHERE id = ?", {group}), "1");
}

// The group dialog works the rate and its problem out as parts are ticked
// and cannot be saved with a problem; a 0 % group needs a supply kind.
TEST_F(TaxesScreenTest, TheGroupDialogShowsTheProblemOfTheTickedParts) {
  // The test needs an SGST that does not match CGST 2.5 % and a UTGST that does: 6000 and 2500
  // thousandths are 6 % and 2.5 %.
  books().settings().addTaxComponent("sgst", "SGST@6%", 6000);
  books().settings().addTaxComponent("utgst", "UTGST@2.5%", 2500);
  openTaxes();
  click(screen, "tax-groups-add");
  QDialog* dialog = dialogNamed("tax-group-dialog");
  ASSERT_NE(dialog, nullptr);
  // Each call flips the box, so a second call with the same label takes the tick off again. The
  // assertion inside leaves only the lambda, not the test.
  auto tick = [&](const std::string& label) {
    auto* box = dialog->findChild<QCheckBox*>(QString::fromStdString("tax-group-part-" + componentId(label)));
    ASSERT_NE(box, nullptr) << label;
    box->click();
    settle();
  };
  auto* note = dialog->findChild<QLabel*>("tax-group-note");
  auto* save = dialog->findChild<QPushButton*>("tax-group-save");
  auto* name = dialog->findChild<QLineEdit*>("tax-group-name");
  EXPECT_EQ(dialog->findChild<QCheckBox*>(QString::fromStdString("tax-group-part-" + componentId("IGST@18%"))),
            nullptr) << "IGST rates are never offered";
  EXPECT_FALSE(save->isEnabled()) << "nothing ticked and nil rated";
  // CGST alone lacks its other half. Adding SGST 6 % makes a pair, but 2.5 against 6 is uneven and
  // still cannot be saved.
  tick("CGST@2.5%");
  EXPECT_EQ(note->text().toStdString(), l10n::SettingsSetupTestsTexts::of(*texts).tgProblemHalves());
  tick("SGST@6%");
  EXPECT_EQ(note->text().toStdString(), l10n::SettingsSetupTestsTexts::of(*texts).tgProblemUneven());
  EXPECT_FALSE(save->isEnabled());
  tick("SGST@6%");
  tick("UTGST@2.5%");
  // UTGST completes CGST as SGST would: 2.5 and 2.5 make the 5 that the note and the suggested
  // name carry.
  EXPECT_EQ(note->text().toStdString(), l10n::SettingsSetupTestsTexts::of(*texts).tgToOtherStates("5"));
  EXPECT_EQ(name->text(), "GST 5%");
  EXPECT_TRUE(save->isEnabled());
  // Taking both ticks off brings the rate back to 0, where the supply kind has to be chosen.
  tick("CGST@2.5%");
  tick("UTGST@2.5%");
  auto* supply = dialog->findChild<QComboBox*>("tax-group-supply-kind");
  ASSERT_TRUE(supply->isVisible());
  supply->setCurrentIndex(supply->findData("exempt"));
  settle();
  EXPECT_EQ(name->text(), "Exempt");
  EXPECT_TRUE(save->isEnabled()) << "exempt with nothing ticked";
  retype(dialog, "tax-group-name", "Milk and curd");
  click(dialog, "tax-group-save");
  runUntil([] { return shown<QDialog>("tax-group-dialog") == nullptr; });
  settle();
  // The parts are stored as an empty list and not as NULL, which the route test uses for groups
  // from before parts existed.
  EXPECT_EQ(text("SELECT rate_bp || ' ' || parts || ' ' || supply_kind FROM tax_rates WHERE label = 'Milk and curd'"),
            "0 [] exempt");
}

// TDS on shows the empty list and its add button; the shared rate dialog adds a
// rate typed with a comma, shown as 0.75 %; switched off, the rate stays listed, dimmed.
TEST_F(TaxesScreenTest, TdsRatesAreAddedThroughTheSharedDialogAndSwitchedOff) {
  openTaxes();
  EXPECT_EQ(visible(screen, "tds-add"), nullptr);
  mark();
  click(screen, "tds-switch");
  // The payload holds the TDS key alone, as no other switch was stored before the click.
  EXPECT_EQ(businessUpdates(), std::vector<std::string>{R"({"tax_settings":{"tds":true}})"});
  ASSERT_NE(visible(screen, "tds-empty"), nullptr);
  click(screen, "tds-add");
  QDialog* dialog = dialogNamed("tds-rate-dialog");
  ASSERT_NE(dialog, nullptr);
  retype(dialog, "tds-rate-name", "Professional fees (194J)");
  // The comma counts as a decimal point: 0,75 is stored as 750 thousandths and shown with a point.
  retype(dialog, "tds-rate-percent", "0,75");
  click(dialog, "tds-rate-save");
  runUntil([] { return shown<QDialog>("tds-rate-dialog") == nullptr; });
  settle();
  const std::string id = text("SELECT id FROM tds_tcs_rates WHERE name = 'Professional fees (194J)'");
  EXPECT_EQ(text("SELECT kind || ' ' || rate_milli_pct FROM tds_tcs_rates WHERE id = ?", {id}), "tds 750");
  const QString row = "tds-rate-" + QString::fromStdString(id);
  EXPECT_EQ(visible<QLabel>(screen, row + "-percent")->text(), "0.75%");
  EXPECT_EQ(visible(screen, "tds-empty"), nullptr);
  click(screen, row + "-toggle");
  // Switching off changes a flag and keeps the row, so the page can still list the rate, with the
  // word for off as its subtitle.
  EXPECT_EQ(text("SELECT is_active FROM tds_tcs_rates WHERE id = ?", {id}), "0");
  EXPECT_EQ(visible<QLabel>(screen, row + "-subtitle")->text().toStdString(),
            l10n::SettingsSetupTestsTexts::of(*texts).tgOff());
  click(screen, "tds-switch");
  EXPECT_EQ(visible(screen, row), nullptr) << "hidden while TDS is off, kept";
  EXPECT_EQ(text("SELECT count(*) FROM tds_tcs_rates WHERE id = ?", {id}), "1");
}

TEST_F(TaxesScreenTest, WithoutTheSettingsRightEverythingShowsAndNothingChanges) {
  // TDS is switched on first, so that a missing tds-add button is due to the right and not to the
  // switch.
  business(R"({"tax_settings":{"tds":true}})");
  // Leaves the billing right alone, before the page is opened.
  session.change([](app::SessionView& view) {
    view.rights = {"billing"};
    view.visibleRights = view.rights;
  });
  openTaxes();
  for (const char* absent : {"tax-rates-add", "tax-groups-add", "tds-add", "gstin-change"}) {
    EXPECT_EQ(visible(screen, absent), nullptr) << absent;
  }
  // The controls stay in sight but disabled; it is the buttons for adding and changing that are
  // gone.
  EXPECT_FALSE(visible(screen, "gst-mode")->isEnabled());
  EXPECT_FALSE(visible<QCheckBox>(screen, "tds-switch")->isEnabled());
  EXPECT_NE(visible(screen, "gstin-row"), nullptr);
}

// Every language at the two sides of the 1100 line and at 640: no text of
// the page is cut off (the registration segments stand one under another
// where a third of the page cannot hold them side by side).
TEST_F(TaxesScreenTest, NoTextIsCutOffInAnyLanguageAtAnyWidth) {
  // Turns both parts on so that their texts are shown and measured too.
  business(R"({"tax_settings":{"tds":true,"tcs":true}})");
  for (const char* language : {"en", "hi", "bn", "gu", "mr"}) {
    speak(language);
    // 1100 is the tightest case for a column, as it is the narrowest page that is split in three.
    for (const int width : {640, 1099, 1100}) {
      SCOPED_TRACE(std::string(language) + " at " + std::to_string(width));
      openTaxes(width);
      EXPECT_EQ(cutTexts(screen), std::vector<std::string>{});
      // A page keeps the language it was opened with, so each pair of language and width needs a
      // new one.
      delete screen;
      settle();
    }
  }
}

}  // namespace
}  // namespace tamvio::features::setup
