// The loyalty page's form rules and the page over the sample shop on a
// database file: the checks (a sign is refused in the minimum), `since` set
// once, and one business update of loyalty_settings alone.
#include "features/settings/setup/loyalty_form.h"
#include "features/settings/setup/loyalty_screen.h"

#include <gtest/gtest.h>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>

#include "l10n/areas/settings_setup_tests.h"
#include "setup_rig.h"

namespace tamvio::features::setup {
namespace {

TEST(LoyaltyForm, BoxesReadAndCheckTheirTexts) {
  // Amounts are held in paise. Whole rupees are written without decimals (10000 gives 100), others
  // with two digits (5 gives 0.05).
  EXPECT_EQ(LoyaltyForm::rupees(10000), "100");
  EXPECT_EQ(LoyaltyForm::rupees(150), "1.50");
  EXPECT_EQ(LoyaltyForm::rupees(5), "0.05");
  struct Row { const char* typed; bool spend; bool value; };
  // Spend takes 1 to 100000 rupees; value takes anything above 0 up to 1000, so 0.99 passes only
  // as a value and 1000.01 only as spend. Grouping commas and the rupee sign are ignored, and a
  // third decimal (1.005) is refused for both.
  const std::vector<Row> rows{
      {"0.99", false, true},    {"1", true, true},          {"100000", true, false},  {"100000.01", false, false},
      {"1,000", true, true},    {"₹50", true, true},        {"0", false, false},      {"1000.01", true, false},
      {"1.005", false, false},  {"", false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.typed);
    EXPECT_EQ(LoyaltyForm::spendOk(r.typed), r.spend);
    EXPECT_EQ(LoyaltyForm::valueOk(r.typed), r.value);
  }
  struct Min { const char* typed; std::optional<std::int64_t> points; };
  // Zero is a valid minimum. Either sign is refused, even the harmless plus, while blanks around
  // the digits are not.
  for (const Min& m : std::vector<Min>{{"0", 0}, {" 25 ", 25}, {"-5", std::nullopt}, {"+5", std::nullopt},
                                       {"12.5", std::nullopt}, {"ab", std::nullopt}, {"", std::nullopt}}) {
    SCOPED_TRACE(m.typed);
    EXPECT_EQ(LoyaltyForm::minPoints(m.typed), m.points);
  }
}

TEST(LoyaltyForm, SinceIsSetOnceWhenPointsAreFirstOn) {
  domain::loyalty::LoyaltySettings page;
  EXPECT_EQ(LoyaltyForm::toStore(page, "100", "1", "0", "2026-04-15").since, std::nullopt) << "never on";
  page.on = true;
  // The first store with points on takes the day passed in as since; 200 and 1.50 rupees become
  // 20000 and 150 paise.
  const auto first = LoyaltyForm::toStore(page, "200", "1.50", "10", "2026-04-15");
  EXPECT_EQ(first.since, "2026-04-15");
  EXPECT_EQ(first.spendPerPointPaise, 20000);
  EXPECT_EQ(first.pointValuePaise, 150);
  EXPECT_EQ(first.minPoints, 10);
  auto later = first;
  later.on = false;
  // None of the three texts reads. Spend keeps its earlier 20000, but the minimum falls back from
  // 10 to 0. Points are off here, and since stays all the same.
  later = LoyaltyForm::toStore(later, "x", "y", "z", "2026-05-01");
  EXPECT_EQ(later.since, "2026-04-15");
  EXPECT_EQ(later.spendPerPointPaise, 20000) << "a box that does not read keeps the value";
  EXPECT_EQ(later.minPoints, 0);
  later.on = true;
  // Turning points on again in June still gives the April day, so a pause does not move the start.
  EXPECT_EQ(LoyaltyForm::toStore(later, "200", "1", "0", "2026-06-01").since, "2026-04-15");
}

class LoyaltyScreenTest : public testing::SetupRig {};

TEST_F(LoyaltyScreenTest, ANegativeMinimumIsRefusedAndSavingStoresOneUpdate) {
  // Nothing is stored, so the page starts switched off and the amount boxes are hidden until the
  // switch is ticked.
  business(R"({"loyalty_settings":null})");
  auto* screen = open<LoyaltyScreen>(900);
  auto* on = visible<QCheckBox>(screen, "loyalty-on");
  ASSERT_NE(on, nullptr);
  EXPECT_FALSE(on->isChecked());
  EXPECT_EQ(visible(screen, "loyalty-spend"), nullptr);
  on->setFocus();
  QTest::keyClick(on, Qt::Key_Space);
  settle();
  // The boxes fill with defaults of 100 rupees, 1 rupee and 0 points.
  EXPECT_EQ(visible<QLineEdit>(screen, "loyalty-spend")->text(), "100");
  EXPECT_EQ(visible<QLineEdit>(screen, "loyalty-value")->text(), "1");
  EXPECT_EQ(visible<QLineEdit>(screen, "loyalty-min")->text(), "0");
  retype(screen, "loyalty-min", "-5");
  // Set once for both clicks: the refused save must add no record, and the second must leave
  // exactly one update.
  mark();
  click(screen, "loyalty-save");
  EXPECT_NE(visible(screen, "loyalty-min-error"), nullptr);
  EXPECT_EQ(recordsSinceMark(), 0);
  retype(screen, "loyalty-min", "5");
  click(screen, "loyalty-save");
  // The boxes' 100 and 1 rupees are stored as 10000 and 100 paise, and since is the rig's current
  // day.
  EXPECT_EQ(businessUpdates(),
            std::vector<std::string>{R"({"loyalty_settings":{"on":true,"since":"2026-04-15","spend_per_point_paise":10000,)"
                                     R"("point_value_paise":100,"min_points":5}})"});
  EXPECT_EQ(barText(screen).toStdString(), l10n::SettingsSetupTestsTexts::of(*texts).loyaltySaved());
}

TEST_F(LoyaltyScreenTest, NoTextIsCutOffInAnyLanguage) {
  // Points are on so that the amount boxes are measured as well.
  business(R"({"loyalty_settings":{"on":true}})");
  for (const char* language : {"en", "hi", "bn", "gu", "mr"}) {
    speak(language);
    for (const int width : {420, 640, 1100}) {
      SCOPED_TRACE(std::string(language) + " at " + std::to_string(width));
      auto* screen = open<LoyaltyScreen>(width);
      EXPECT_EQ(cutTexts(screen), std::vector<std::string>{});
      // Each page goes before the next one opens in another width or language.
      delete screen;
      settle();
    }
  }
}

}  // namespace
}  // namespace tamvio::features::setup
