// Closing the year: the financial-year days as a table, then the page on the
// sample shop (today 15 April 2026): the day it offers, closing and reopening
// through the confirmation, dismissing, and what rights change.
#include "features/settings/close_year_screen.h"

#include <QtWidgets/QCalendarWidget>

#include "data/repositories/settings_commands.h"
#include "features/settings/close_year_rules.h"
#include "settings_rig.h"

namespace tamvio::features::settings::testing {
namespace {

// lastYearEnd gives the latest 31 March strictly before the day: 31 March 2024 itself yields
// 2023-03-31, and a day later yields 2024-03-31. yearStart steps back one year and then forward
// one day, so that both ends make a full year: 2024-12-10 yields 2023-12-11.
TEST(CloseYearRules, TheLastFinishedYearAndTheStartOfTheYearEndingOnADay) {
  struct Case {
    const char* day;
    const char* lastYearEnd;
    const char* yearStart;
  };
  // For 29 February 2024 the step back lands on 29 February 2023, which rolls over to 1 March, and
  // the added day makes it 2 March.
  const Case cases[] = {
      {"2024-04-01", "2024-03-31", "2023-04-02"},
      {"2024-03-31", "2023-03-31", "2023-04-01"},
      {"2024-12-10", "2024-03-31", "2023-12-11"},
      {"2025-02-15", "2024-03-31", "2024-02-16"},
      {"2024-12-31", "2024-03-31", "2024-01-01"},
      {"2024-02-29", "2023-03-31", "2023-03-02"},  // no 29 February in 2023: carried into March
      {"2025-03-01", "2024-03-31", "2024-03-02"},
      {"2024-01-01", "2023-03-31", "2023-01-02"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lastYearEnd(c.day), c.lastYearEnd) << c.day;
    EXPECT_EQ(yearStart(c.day), c.yearStart) << c.day;
  }
  // A date that does not exist and one in another notation have to throw and not be bent into some
  // nearby day: 2025 has no 29 February.
  EXPECT_ANY_THROW(lastYearEnd("2025-02-29"));
  EXPECT_ANY_THROW(yearStart("31/03/2024"));
}

class CloseYearScreenTest : public SettingsRig {
protected:
  // Open books are stored as NULL, which coalesce turns into "(open)" so that a test can compare
  // plain text.
  std::string closedUntil() { return text("SELECT coalesce(books_closed_until, '(open)') FROM business"); }
};

TEST_F(CloseYearScreenTest, ClosesUpToTheLastYearEndAndReopensThroughTheConfirmation) {
  auto* screen = open<CloseYearScreen>(640);
  EXPECT_EQ(labelText(screen, "close-year-status"), "Books are open");
  EXPECT_EQ(labelText(screen, "close-year-shown-day"), "Mar 31, 2026");
  EXPECT_TRUE(isShown(screen, "close-year-close"));
  EXPECT_FALSE(isShown(screen, "close-year-reopen"));

  click(screen, "close-year-year-end");
  EXPECT_EQ(router->location().path, "/reports/year-end");
  // The same value yearStart gives for the shown day: 31 March 2026 goes back to 31 March 2025 and
  // on to 1 April.
  EXPECT_EQ(router->location().query.at("from"), "2025-04-01");
  EXPECT_EQ(router->location().query.at("to"), "2026-03-31");

  // Dismissing changes nothing and says nothing.
  click(screen, "close-year-close");
  answer("close-year-confirm", "close-year-confirm-no");
  EXPECT_EQ(closedUntil(), "(open)");
  EXPECT_EQ(barText(screen), "");

  click(screen, "close-year-close");
  // Only the first 30 characters are compared, hence the text cut inside a word.
  EXPECT_EQ(labelText(dialogNamed("close-year-confirm"), "close-year-confirm-text").left(30),
            "Entries dated on or before thi");
  answer("close-year-confirm", "close-year-confirm-yes");
  EXPECT_EQ(closedUntil(), "2026-03-31");
  EXPECT_EQ(barText(screen), "Books closed up to Mar 31, 2026");
  EXPECT_EQ(labelText(screen, "close-year-status"), "Closed up to Mar 31, 2026");
  EXPECT_FALSE(isShown(screen, "close-year-close"));  // the shown day is the stored one
  EXPECT_TRUE(isShown(screen, "close-year-reopen"));

  click(screen, "close-year-reopen");
  answer("close-year-confirm", "close-year-confirm-yes");
  EXPECT_EQ(closedUntil(), "(open)");
  EXPECT_EQ(barText(screen), "Books reopened");
  EXPECT_TRUE(isShown(screen, "close-year-close"));
  EXPECT_FALSE(isShown(screen, "close-year-reopen"));
}

TEST_F(CloseYearScreenTest, APickedDayIsOfferedBesideTheStoredOne) {
  // Closed through the repository before the page opens: the page must then start from the stored
  // day and not from 31 March 2026, the last finished year's end.
  books().settings().closeBooks("2025-03-31");
  settle();
  auto* screen = open<CloseYearScreen>(640);
  EXPECT_EQ(labelText(screen, "close-year-shown-day"), "Mar 31, 2025");
  EXPECT_FALSE(isShown(screen, "close-year-close"));
  EXPECT_TRUE(isShown(screen, "close-year-reopen"));

  // The picker from the keyboard: a week on, then Enter.
  click(screen, "close-year-day");
  auto* calendar = screen->findChild<QCalendarWidget*>("close-year-picker");
  ASSERT_NE(calendar, nullptr);
  EXPECT_EQ(calendar->maximumDate(), QDate(2026, 4, 15));
  EXPECT_EQ(calendar->minimumDate(), QDate(2020, 1, 1));
  calendar->setFocus();
  // The keys go to the widget inside the calendar that holds the focus. Down moves one row, a
  // week, so 31 March 2025 becomes 7 April.
  QTest::keyClick(calendar->focusWidget(), Qt::Key_Down);
  QTest::keyClick(calendar->focusWidget(), Qt::Key_Return);
  settle();
  EXPECT_EQ(labelText(screen, "close-year-shown-day"), "Apr 7, 2025");
  EXPECT_TRUE(isShown(screen, "close-year-close"));
  EXPECT_TRUE(isShown(screen, "close-year-reopen"));
  click(screen, "close-year-close");
  answer("close-year-confirm", "close-year-confirm-yes");
  EXPECT_EQ(closedUntil(), "2025-04-07");  // moved later than before: the page does not compare
}

TEST_F(CloseYearScreenTest, RightsDecideTheYearEndRowAndTheRepositoryRefusesTheRest) {
  // Without "users" the page still offers closing and asks for confirmation; the refusal comes
  // from the repository, so what counts is that the stored day stays open and the bar says
  // something.
  signInAs({"billing", "settings"}, std::make_shared<domain::rights::UserGrid>());
  auto* screen = open<CloseYearScreen>(640);
  EXPECT_FALSE(isShown(screen, "close-year-year-end"));  // no "reports"
  click(screen, "close-year-close");
  answer("close-year-confirm", "close-year-confirm-yes");
  EXPECT_EQ(closedUntil(), "(open)");  // no "users": refused after confirming
  EXPECT_NE(barText(screen), "");
  EXPECT_TRUE(isShown(screen, "close-year-close"));
}

}  // namespace
}  // namespace tamvio::features::settings::testing
