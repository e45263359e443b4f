// The additional charges and document names dialogs of the numbering page
// over the sample shop on a database file: the charges' three checks in
// their order, what a save stores (one business update of
// transaction_settings, its other keys kept), and the headings.
#include "features/settings/setup/charges_dialog.h"
#include "features/settings/setup/charges_form.h"
#include "features/settings/setup/document_names_dialog.h"
#include "features/settings/setup/document_names_form.h"
#include "features/settings/setup/transactions_screen.h"

#include <gtest/gtest.h>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

#include "l10n/areas/settings_setup_tests.h"
#include "setup_rig.h"
#include "ui/segmented_switch.h"

namespace tamvio::features::setup {
namespace {

using domain::billing::AdditionalCharge;
using domain::billing::AdditionalCharges;
using Json = nlohmann::ordered_json;

// Covers charges and document names twice: first the form functions on plain values, then the
// dialogs, opened by their buttons on the transactions page. The dialog tests put a business state
// in place, set rights where they matter, open a dialog through openFromPage, change boxes as a
// user would, and call mark() before saving so that only later writes are counted. Saves are
// compared as recorded JSON, which shows both what changed and which neighbouring keys survived.
// The last test goes through languages and widths looking for cut texts.
TEST(ChargesForm, TheChecksComeInTheirOrder) {
  const auto charge = [](const char* name, bool on, std::optional<std::string> sac, bool taxed,
                         std::optional<std::string> rate) {
    return AdditionalCharge{name, on, std::move(sac), taxed, std::move(rate), false};
  };
  struct Case {
    const char* label;
    std::vector<AdditionalCharge> charges;
    std::optional<ChargesProblem> problem;
  };
  // The second row breaks two rules, no name and the SAC "12", and the name is told first. The SAC
  // is checked even on an unticked charge, as "998" shows, while the unticked charge in the first
  // row passes though taxed without a group. Four and eight digits are fine; three, nine or a
  // letter are not.
  const std::vector<Case> cases{
      {"all fine", {charge("Packing", true, "9985", true, "r1"), charge("", false, std::nullopt, true, std::nullopt)},
       std::nullopt},
      {"ticked without a name, before a bad SAC", {charge("", true, "12", false, std::nullopt)},
       ChargesProblem::nameNeeded},
      {"3 digits on an unticked charge", {charge("", false, "998", false, std::nullopt)}, ChargesProblem::badSac},
      {"9 digits", {charge("Packing", true, "998512345", false, std::nullopt)}, ChargesProblem::badSac},
      {"a letter", {charge("Packing", true, "99A5", false, std::nullopt)}, ChargesProblem::badSac},
      {"8 digits, taxed without a group", {charge("Packing", true, "99851234", true, std::nullopt)},
       ChargesProblem::rateNeeded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(ChargesForm::problem(c.charges), c.problem);
  }
  // Names and SACs are matched to the charges by position, one entry for each of the three. A
  // blank name is stored as an empty text, but a blank SAC as none.
  const auto stored = ChargesForm::toStore(AdditionalCharges::standard(), {"  ", " Packing ", ""}, {" ", "9985", ""});
  ASSERT_EQ(stored.size(), 3U);
  EXPECT_EQ(stored[0].name, "");
  EXPECT_EQ(stored[0].sac, std::nullopt) << "spaces: none";
  EXPECT_EQ(stored[1].name, "Packing");
  EXPECT_EQ(stored[1].sac, "9985");
}

TEST(DocumentNamesForm, UsualHeadings) {
  struct Case {
    const char* kind;
    const char* mode;
    const char* heading;
  };
  // For a sale only "regular" gives TAX INVOICE; an empty mode falls to BILL OF SUPPLY like
  // composition. The proforma row has the mode "none" and still gets its own heading.
  for (const Case& c : std::vector<Case>{{"sale", "regular", "TAX INVOICE"},
                                         {"sale", "composition", "BILL OF SUPPLY"},
                                         {"sale", "", "BILL OF SUPPLY"},
                                         {"payment_out", "regular", "PAYMENT VOUCHER"},
                                         {"proforma", "none", "PROFORMA INVOICE"}}) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.mode);
    EXPECT_EQ(usualHeading(c.kind, c.mode), c.heading);
  }
}

class SettingsDialogsTest : public testing::SetupRig {
protected:
  // Keeps the page in screen, so that a test can delete it before opening another one.
  QDialog* openFromPage(const char* button, const char* dialog, int width = 900) {
    screen = open<TransactionsScreen>(width);
    click(screen, button);
    return dialogNamed(dialog);
  }
  // Toggles rather than sets: a second call on the same box undoes the first. The space key goes
  // to the box itself, so this also shows that it can be worked from the keyboard.
  static void tick(QWidget* in, const QString& name) {
    auto* box = visible<QCheckBox>(in, name);
    ASSERT_NE(box, nullptr) << name.toStdString();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    settle();
  }
  // The id is looked up by its label, so the expected JSON does not depend on how ids are made.
  std::string taxGroup(const char* label) { return text("SELECT id FROM tax_rates WHERE label = ?", {label}); }
  // Runs before the rig's own destructor, while the page and what it uses still exist.
  ~SettingsDialogsTest() override { closeAndWait([] { return true; }); }

  // Set by openFromPage. After a delete it is not to be used until the next page is opened.
  TransactionsScreen* screen = nullptr;
};

TEST_F(SettingsDialogsTest, ANewShopStartsWithTheBuiltInChargesAndTheMasterSwitchGatesTheRows) {
  // No charges are stored, so the dialog has to offer the built-in ones. The prefixes are there to
  // show that a save of the charges leaves them alone.
  business(R"({"transaction_settings":{"prefixes":{"sale":"INV"}}})");
  QDialog* dialog = openFromPage("transactions-charges", "charges-dialog");
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(visible<QCheckBox>(dialog, "charges-on")->isChecked());
  EXPECT_EQ(visible<QLineEdit>(dialog, "charge-1-name")->text(), "Making charges");
  EXPECT_EQ(dialog->findChild<ui::SegmentedSwitch*>("charge-1-kind")->value(), "percent");
  EXPECT_EQ(dialog->findChild<ui::SegmentedSwitch*>("charge-2-kind")->value(), "amount");
  EXPECT_FALSE(visible(dialog, "charge-2-name")->isEnabled()) << "the master switch is off";
  // The rows can be worked only while the master switch is on, so it is ticked before Packing is
  // filled in.
  tick(dialog, "charges-on");
  EXPECT_TRUE(visible(dialog, "charge-2-name")->isEnabled());
  tick(dialog, "charge-2-on");
  tick(dialog, "charge-2-taxed");
  auto* rate = visible<QComboBox>(dialog, "charge-2-rate");
  ASSERT_NE(rate, nullptr);
  const int at = rate->findText("GST 18%");
  // findText gives -1 for a missing label, so this stops the test before such an index is used.
  ASSERT_GE(at, 0);
  EXPECT_EQ(rate->findText("Exempt"), -1) << "0 % is not offered";
  rate->setFocus();
  rate->setCurrentIndex(at);
  // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so the
  // signal is sent by hand.
  emit rate->activated(at);
  retype(dialog, "charge-2-sac", "9985");
  // Switched off just before the save, to show that the switch does not wipe the rows: the stored
  // charges have "on":false while Packing inside them keeps "on":true, its SAC and its group.
  tick(dialog, "charges-on");
  EXPECT_FALSE(visible(dialog, "charge-2-name")->isEnabled()) << "off again: rows disabled, kept";
  mark();
  click(dialog, "charges-save");
  runUntil([] { return shown<QDialog>("charges-dialog") == nullptr; });
  const std::string group = taxGroup("GST 18%");
  // One update holds all of transaction_settings, with the prefixes carried along, and the group's
  // id is spliced in from the database. Untouched charges are written too, so the list has all
  // three.
  EXPECT_EQ(businessUpdates(),
            std::vector<std::string>{
                R"({"transaction_settings":{"prefixes":{"sale":"INV"},"charges":{"on":false,"list":[)"
                R"({"name":"Making charges","on":false,"sac":null,"taxed":false,"tax_rate_id":null,"kind":"percent"},)"
                R"({"name":"Packing","on":true,"sac":"9985","taxed":true,"tax_rate_id":")" + group +
                R"(","kind":"amount"},)"
                R"({"name":"Adjustment","on":false,"sac":null,"taxed":false,"tax_rate_id":null,"kind":"amount"}]}}})"});
}

// The first failed check is told in the dialog's bar and nothing is written;
// GST switched off stores no group though the dialog remembers it; a stored
// group no longer offered passes and stays.
TEST_F(SettingsDialogsTest, ChargesAreCheckedBeforeSaving) {
  const std::string group = taxGroup("GST 18%");
  // Two charges are stored, the second with a group id that matches none on offer. The dialog
  // still needs three rows and takes the last from the built-in charges.
  business(R"({"transaction_settings":{"charges":{"on":true,"list":[)"
           R"({"name":"Packing","on":true,"sac":null,"taxed":true,"tax_rate_id":")" + group + R"(","kind":"amount"},)"
           R"({"name":"Cartage","on":true,"sac":null,"taxed":true,"tax_rate_id":"gone","kind":"amount"}]}}})");
  QDialog* dialog = openFromPage("transactions-charges", "charges-dialog");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(visible<QLineEdit>(dialog, "charge-3-name")->text(), "Adjustment") << "filled from the built-in ones";
  // The unknown group shows as no selection, yet its id must not be lost; the end of the test
  // checks that.
  EXPECT_EQ(visible<QComboBox>(dialog, "charge-2-rate")->currentIndex(), -1);
  mark();
  struct Step {
    const char* box;
    const char* typed;
    std::string message;
  };
  // Each step spoils one box, tries to save and then puts a good value back. Without that repair
  // the empty name, checked first, would hide the bad SAC in the second step.
  for (const Step& step :
       std::vector<Step>{{"charge-1-name", "   ", l10n::SettingsSetupTestsTexts::of(*texts).chargesNameNeeded()},
                         {"charge-3-sac", "99A", l10n::SettingsSetupTestsTexts::of(*texts).chargesBadSac()}}) {
    SCOPED_TRACE(step.box);
    retype(dialog, step.box, step.typed);
    click(dialog, "charges-save");
    EXPECT_EQ(barText(dialog).toStdString(), step.message);
    EXPECT_EQ(recordsSinceMark(), 0);
    // One side is made a std::string so that the texts are compared, not two pointers.
    retype(dialog, step.box, step.box == std::string("charge-1-name") ? "Packing" : "");
  }
  // The box is ticked three times: off hides the group, on brings it back with GST 18% still
  // chosen, and off again is the state that gets saved.
  tick(dialog, "charge-1-taxed");
  EXPECT_EQ(visible(dialog, "charge-1-rate"), nullptr);
  tick(dialog, "charge-1-taxed");
  EXPECT_EQ(visible<QComboBox>(dialog, "charge-1-rate")->currentText(), "GST 18%") << "remembered";
  tick(dialog, "charge-1-taxed");
  click(dialog, "charges-save");
  runUntil([] { return shown<QDialog>("charges-dialog") == nullptr; });
  ASSERT_EQ(businessUpdates().size(), 1U);
  const Json list = Json::parse(businessUpdates().front())["transaction_settings"]["charges"]["list"];
  // Not taxed at the time of the save, so null is stored although the dialog still had the group.
  EXPECT_TRUE(list[0]["tax_rate_id"].is_null());
  // The id stays as it was stored, and the check for a missing group accepts it even though the
  // list shows nothing chosen.
  EXPECT_EQ(list[1]["tax_rate_id"], "gone");
}

TEST_F(SettingsDialogsTest, WithoutTheRightTheChargesOnlyShow) {
  // Changed before the page opens, so the dialog is built with the smaller rights.
  session.change([](app::SessionView& view) {
    view.rights = {"billing"};
    view.visibleRights = view.rights;
  });
  QDialog* dialog = openFromPage("transactions-charges", "charges-dialog");
  ASSERT_NE(dialog, nullptr);
  // The save button is still shown here, only disabled, while the document names dialog leaves it
  // out for the same rights.
  for (const char* name : {"charges-on", "charges-save", "charge-1-on", "charge-1-name"})
    EXPECT_FALSE(visible(dialog, name)->isEnabled()) << name;
  click(dialog, "charges-cancel");
  runUntil([] { return shown<QDialog>("charges-dialog") == nullptr; });
}

TEST_F(SettingsDialogsTest, DocumentNamesAreStoredTrimmedWithOnlyTheNamedKinds) {
  business(R"({"transaction_settings":{"prefixes":{"sale":"INV"},"doc_names":{"quotation":"ESTIMATE"}}})");
  QDialog* dialog = openFromPage("transactions-doc-names", "doc-names-dialog");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(visible<QLineEdit>(dialog, "doc-name-quotation")->text(), "ESTIMATE");
  // A kind without a name of its own shows its usual heading as the placeholder, so the empty box
  // still tells what will be printed.
  EXPECT_EQ(visible<QLineEdit>(dialog, "doc-name-sale")->placeholderText(), "TAX INVOICE");
  EXPECT_NE(visible(dialog, "doc-name-sale-note"), nullptr);
  // Blanking a stored name removes its key: quotation is missing from the saved doc_names, not
  // kept as an empty text.
  retype(dialog, "doc-name-quotation", "  ");
  retype(dialog, "doc-name-delivery_challan", "  GOODS NOTE ");
  mark();
  click(dialog, "doc-names-save");
  runUntil([] { return shown<QDialog>("doc-names-dialog") == nullptr; });
  // bill_of_supply_no_tax is written as false although it was not stored before, and the prefixes
  // come through unchanged.
  EXPECT_EQ(businessUpdates(),
            std::vector<std::string>{R"({"transaction_settings":{"prefixes":{"sale":"INV"},)"
                                     R"("doc_names":{"delivery_challan":"GOODS NOTE"},"bill_of_supply_no_tax":false}})"});
}

TEST_F(SettingsDialogsTest, DocumentNamesFollowTheGstModeAndTheRight) {
  business(R"({"gst_mode":"composition","transaction_settings":{"bill_of_supply_no_tax":true}})");
  session.change([](app::SessionView& view) {
    view.rights = {"billing"};
    view.visibleRights = view.rights;
  });
  QDialog* dialog = openFromPage("transactions-doc-names", "doc-names-dialog");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(visible<QLineEdit>(dialog, "doc-name-sale")->placeholderText(), "BILL OF SUPPLY");
  // The note under the sale name goes with regular GST; under composition it is not shown.
  EXPECT_EQ(visible(dialog, "doc-name-sale-note"), nullptr);
  // The stored tick is still shown to a user who may not change it.
  EXPECT_TRUE(visible<QCheckBox>(dialog, "doc-names-bill-of-supply")->isChecked());
  EXPECT_FALSE(visible(dialog, "doc-names-bill-of-supply")->isEnabled());
  EXPECT_FALSE(visible(dialog, "doc-name-purchase")->isEnabled());
  EXPECT_EQ(visible(dialog, "doc-names-save"), nullptr);
  // Another device registers the shop for regular GST while the dialog is open.
  session.change([](app::SessionView& view) { view.rights = data::session::Rights::all(); });
  business(R"({"gst_mode":"regular"})");
  // Read from the same dialog without opening it again, so the placeholder itself must have
  // followed the new mode.
  EXPECT_EQ(visible<QLineEdit>(dialog, "doc-name-sale")->placeholderText(), "TAX INVOICE") << "followed live";
}

TEST_F(SettingsDialogsTest, NoTextIsCutOffInTheDialogsInAnyLanguage) {
  for (const char* language : {"en", "hi", "bn", "gu", "mr"}) {
    // Set before the page opens, so both the page and its dialog come up in this language.
    speak(language);
    for (const auto& [button, name, width] : std::vector<std::tuple<const char*, const char*, int>>{
             {"transactions-charges", "charges-dialog", 900},
             {"transactions-charges", "charges-dialog", 640},
             {"transactions-doc-names", "doc-names-dialog", 900},
             {"transactions-doc-names", "doc-names-dialog", 640}}) {
      SCOPED_TRACE(std::string(language) + " " + name + " at " + std::to_string(width));
      QDialog* dialog = openFromPage(button, name, width);
      ASSERT_NE(dialog, nullptr);
      // Compared with an empty list rather than by size, so a failure prints the texts that were
      // cut.
      EXPECT_EQ(cutTexts(dialog), std::vector<std::string>{});
      dialog->close();
      runUntil([name] { return shown<QDialog>(name) == nullptr; });
      // The dialog is gone by now, so its page can be deleted. The next round then opens a new one
      // at its own width and language instead of adding to the old.
      delete screen;
      settle();
    }
  }
}

}  // namespace
}  // namespace tamvio::features::setup
