// The margin displays driven as a person would: the eye button hides and
// shows the margins and remembers it, and the below-cost question saves
// only through "Save anyway".
#include "features/bill/margins/margin_widgets.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "features/common/margin_rules.h"
#include "l10n/app_localizations.h"
#include "platform/preferences.h"
#include "../../../app/support/task_outcome.h"
#include "../../../widget_test_application.h"

namespace tamvio::features::margins {
namespace {

// Widgets need a running application, which SetUp provides before each test body. The members are
// constructed before SetUp runs, so widgets belong in the test bodies and not here.
class MarginWidgets : public ::testing::Test {
protected:
  void SetUp() override { tamvio::testing::offscreenApplication(); }
  std::unique_ptr<l10n::AppLocalizations> texts = l10n::localizationsFor("en");
  platform::InMemoryPreferences preferences;
};

TEST_F(MarginWidgets, ToggleFlipsEveryDisplayAndOnlyShowsToWhoSeesCosts) {
  // Nothing is stored yet, and the first tooltip offers to hide, so margins are shown until
  // someone chooses otherwise.
  ShowMargins choice(preferences);
  QWidget bar;
  // The bar owns both toggles and frees them. It is declared after the choice they refer to, so it
  // goes first.
  auto& toggle = *new MarginToggle(*texts, choice, true, &bar);
  auto& hidden = *new MarginToggle(*texts, choice, false, &bar);
  // A child counts as visible only once its window is shown, so this must come before the
  // visibility checks.
  bar.show();
  EXPECT_TRUE(toggle.isVisible());
  EXPECT_FALSE(hidden.isVisible());
  EXPECT_EQ(toggle.toolTip(), "Hide cost and profit (customers can see this screen)");
  QTest::mouseClick(&toggle, Qt::LeftButton);
  EXPECT_FALSE(choice.value());
  EXPECT_EQ(toggle.toolTip(), "Show cost and profit");
  // The choice is stored as text at the click itself, with no separate save step.
  EXPECT_EQ(preferences.value("bill_show_margin"), "false");
  QTest::keyClick(&toggle, Qt::Key_Space);
  EXPECT_TRUE(choice.value());
}

TEST_F(MarginWidgets, BarHidesWithoutCostsAndWarnsOfLinesBelowCost) {
  QWidget totals;
  auto& empty = *new BillMarginBar(*texts, domain::billing::BillMargin{}, &totals);
  // A margin of -300 paise reads as a loss of ₹3.00 without a minus sign, and the two listed
  // positions give the count of 2 items.
  auto& losing = *new BillMarginBar(*texts, domain::billing::BillMargin{20000, -300, {0, 1}}, &totals);
  totals.show();
  EXPECT_FALSE(empty.isVisible());
  EXPECT_TRUE(losing.isVisible());
  EXPECT_EQ(losing.findChild<QLabel*>("bill-margin")->text(), "Loss on this bill: ₹3.00");
  EXPECT_EQ(losing.findChild<QLabel*>("bill-below-cost")->text(), "2 items are below cost price");
  // With both optional figures absent the line says that the cost is not known, and does not show
  // a zero margin.
  LineMarginText line(*texts, std::nullopt, std::nullopt, true);
  EXPECT_EQ(line.text(), "Cost not known");
}

TEST_F(MarginWidgets, BelowCostQuestionSavesOnlyWhenAsked) {
  struct Case {
    const char* label;
    std::function<void(QDialog&)> answer;
    bool expected;
  };
  // Escape must count as keeping the bill open: only the save button may answer true.
  const Case cases[] = {
      {"save anyway", [](QDialog& d) { QTest::mouseClick(d.findChild<QPushButton*>("below-cost-save"), Qt::LeftButton); },
       true},
      {"keep editing", [](QDialog& d) { QTest::mouseClick(d.findChild<QPushButton*>("below-cost-keep"), Qt::LeftButton); },
       false},
      {"dismissed", [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, false},
  };
  for (const Case& c : cases) {
    // A new window for each case, so the lookup by name cannot find the dialog of the case before.
    QWidget screen;
    screen.show();
    tamvio::testing::Outcome<bool> outcome;
    // The question runs up to its dialog within this call, which is why the dialog can be looked
    // up on the next line. The answer reaches the outcome later, through the event loop.
    auto run = tamvio::testing::keep(confirmBelowCost(&screen, *texts, {"Soap", "Rice 25 kg"}), outcome);
    auto* dialog = screen.findChild<QDialog*>("below-cost");
    ASSERT_NE(dialog, nullptr) << c.label;
    EXPECT_EQ(dialog->findChild<QLabel*>("below-cost-body")->text(),
              "These are priced below what they cost you: Soap, Rice 25 kg. Save the bill anyway?");
    c.answer(*dialog);
    // Ends after 50 rounds at most, so an answer that never arrives fails the check below and does
    // not hang the run.
    for (int i = 0; i < 50 && !outcome.done; ++i) QApplication::processEvents();
    ASSERT_TRUE(outcome.done) << c.label;
    EXPECT_EQ(outcome.value, c.expected) << c.label;
  }
}

}  // namespace
}  // namespace tamvio::features::margins
