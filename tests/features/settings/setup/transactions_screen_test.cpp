// The numbering page over the sample shop on a database file: prefixes
// chosen from the menu, "Start from" typed, Save, the started series, the
// four switches, each write one business update of only its column.
#include "features/settings/setup/transactions_screen.h"

#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include "l10n/areas/settings_setup_tests.h"
#include "setup_rig.h"

namespace tamvio::features::setup {
namespace {

using Json = nlohmann::ordered_json;

class TransactionsScreenTest : public testing::SetupRig {
protected:
  TransactionsScreen* openPage(int width = 900) { return screen = open<TransactionsScreen>(width); }
  void offer(const char* kind, const char* prefix) {
    auto* action = screen->findChild<QAction*>(QString("numbering-%1-offer-%2").arg(kind, prefix));
    ASSERT_NE(action, nullptr) << kind << " " << prefix;
    action->trigger();
    settle();
  }
  QString note(const char* kind, const char* part = "note") {
    auto* label = visible<QLabel>(screen, QString("numbering-%1-%2").arg(kind, part));
    return label != nullptr ? label->text() : QString("(hidden)");
  }
  bool saveEnabled() { return visible<QPushButton>(screen, "transactions-save")->isEnabled(); }

  TransactionsScreen* screen = nullptr;
};

TEST_F(TransactionsScreenTest, APrefixChosenFromTheMenuChangesTheSampleAndEnablesSave) {
  run("DELETE FROM invoices");
  openPage();
  EXPECT_EQ(note("sale").toStdString(), l10n::SettingsSetupTestsTexts::of(*texts).trExample("INV-A-0001"));
  EXPECT_EQ(visible<QPushButton>(screen, "numbering-sale-prefix")->text(), "INV");
  EXPECT_FALSE(saveEnabled());
  offer("sale", "INV");
  EXPECT_EQ(note("sale").toStdString(), l10n::SettingsSetupTestsTexts::of(*texts).trExample("INV-0001"));
  EXPECT_TRUE(saveEnabled());
  offer("quotation", "");
  offer("proforma", "");
  EXPECT_EQ(note("quotation").toStdString(),
            l10n::SettingsSetupTestsTexts::of(*texts).trUsedBy(l10n::SettingsSetupTestsTexts::of(*texts).trKind_proforma()));
  EXPECT_EQ(note("proforma").toStdString(),
            l10n::SettingsSetupTestsTexts::of(*texts).trUsedBy(l10n::SettingsSetupTestsTexts::of(*texts).trKind_quotation()));
  EXPECT_FALSE(saveEnabled());
}

// "Start from" 0 and 12a are refused and keep Save off; 401 is saved with the
// prefixes in one business update of transaction_settings alone, other keys kept.
TEST_F(TransactionsScreenTest, StartFromIsCheckedAndSavedWithThePrefixes) {
  run("DELETE FROM invoices");
  business(R"({"transaction_settings":{"shipping_label":"Deliver to","prefixes":{"sale":"INV"}}})");
  openPage();
  for (const char* bad : {"0", "12a", "1000000"}) {
    SCOPED_TRACE(bad);
    retype(screen, "numbering-quotation-start", bad);
    EXPECT_EQ(note("quotation", "start-note").toStdString(), l10n::SettingsSetupTestsTexts::of(*texts).trStartError("999999"));
    EXPECT_FALSE(saveEnabled());
  }
  retype(screen, "numbering-quotation-start", "");
  EXPECT_EQ(note("quotation", "start-note"), "(hidden)") << "empty means 1";
  EXPECT_FALSE(saveEnabled());
  retype(screen, "numbering-quotation-start", "401");
  EXPECT_EQ(note("quotation").toStdString(), l10n::SettingsSetupTestsTexts::of(*texts).trExample("QTN-A-0401"));
  mark();
  click(screen, "transactions-save");
  EXPECT_EQ(businessUpdates(),
            std::vector<std::string>{R"({"transaction_settings":{"shipping_label":"Deliver to","prefixes":{"sale":"INV"},)"
                                     R"("start_numbers":{"quotation":401}}})"});
  EXPECT_EQ(barText(screen).toStdString(), l10n::SettingsSetupTestsTexts::of(*texts).trSaved());
  EXPECT_FALSE(saveEnabled());
}

// After the first bill of a series its "Start from" is fixed; a new prefix
// opens a new series, whose first number can be set again.
TEST_F(TransactionsScreenTest, AStartedSeriesKeepsItsNumberUntilANewPrefix) {
  ASSERT_NE(text("SELECT count(*) FROM invoices i JOIN invoice_series s ON s.id = i.series_id "
                 "WHERE s.prefix = 'INV-A' AND i.type = 'sale'"),
            "0");
  openPage();
  auto* start = visible<QLineEdit>(screen, "numbering-sale-start");
  EXPECT_FALSE(start->isEnabled());
  EXPECT_EQ(note("sale", "start-note").toStdString(), l10n::SettingsSetupTestsTexts::of(*texts).trStartFixed());
  offer("sale", "2026-27");
  start = visible<QLineEdit>(screen, "numbering-sale-start");
  EXPECT_TRUE(start->isEnabled());
  EXPECT_EQ(note("sale", "start-note"), "(hidden)");
}

TEST_F(TransactionsScreenTest, SwitchesWriteOneKeyAtOnce) {
  business(R"({"transaction_settings":{"charges":{"on":true}}})");
  openPage();
  struct Row { const char* name; bool was; const char* payload; };
  const std::vector<Row> rows{
      {"switch-shipping_charge", true, R"({"transaction_settings":{"charges":{"on":true},"shipping_charge":false}})"},
      {"switch-ask_salesman", false,
       R"({"transaction_settings":{"charges":{"on":true},"shipping_charge":false,"ask_salesman":true}})"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto* box = visible<QCheckBox>(screen, r.name);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->isChecked(), r.was);
    mark();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    settle();
    EXPECT_EQ(businessUpdates(), std::vector<std::string>{r.payload});
  }
}

// A change of the business from elsewhere while a "Start from" is being
// typed: the box is the same one, keeps the keys and what was typed, and the
// switch it changed shows the stored value.
TEST_F(TransactionsScreenTest, TheBoxBeingTypedInStaysAsTheBusinessChanges) {
  run("DELETE FROM invoices");
  openPage();
  page.activateWindow();
  runUntil([this] { return QApplication::activeWindow() == &page; });
  auto* start = visible<QLineEdit>(screen, "numbering-quotation-start");
  ASSERT_NE(start, nullptr);
  retype(screen, "numbering-quotation-start", "40");
  ASSERT_TRUE(start->hasFocus());
  EXPECT_FALSE(visible<QCheckBox>(screen, "switch-ask_salesman")->isChecked());

  business(R"({"transaction_settings":{"ask_salesman":true}})");
  EXPECT_EQ(visible<QLineEdit>(screen, "numbering-quotation-start"), start);
  EXPECT_TRUE(start->hasFocus());
  EXPECT_EQ(start->text(), "40");
  EXPECT_TRUE(visible<QCheckBox>(screen, "switch-ask_salesman")->isChecked());
  QTest::keyClicks(start, "1");
  settle();
  EXPECT_EQ(note("quotation").toStdString(), l10n::SettingsSetupTestsTexts::of(*texts).trExample("QTN-A-0401"));
}

TEST_F(TransactionsScreenTest, NoTextIsCutOffInAnyLanguage) {
  for (const char* language : {"en", "hi", "bn", "gu", "mr"}) {
    speak(language);
    for (const int width : {420, 640, 1100}) {
      SCOPED_TRACE(std::string(language) + " at " + std::to_string(width));
      openPage(width);
      EXPECT_EQ(cutTexts(screen), std::vector<std::string>{});
      delete screen;
      settle();
    }
  }
}

}  // namespace
}  // namespace tamvio::features::setup
