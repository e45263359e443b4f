// The attendance page as a person uses it over the sample shop on
// 2026-04-15, a Wednesday: three members with Sundays off, two weeks marked.
#include "staff_pages_rig.h"

#include <QtWidgets/QCalendarWidget>

#include "data/repositories/queries.h"
#include "data/repositories/staff_commands.h"
#include "data/repositories/staff_reads.h"
#include "features/staff/staff_screen.h"

namespace tamvio::features::testing {
namespace {

class StaffList : public StaffPages {};

TEST_F(StaffList, MarkTheRestMarksOnlyTheUnmarkedAndTheMarksShowAtOnce) {
  open("/staff");
  ASSERT_EQ(shownPage(), "staff-screen");
  EXPECT_EQ(textOf("staff-day"), "Today · Wednesday 15/04/2026");
  EXPECT_FALSE(find<QAbstractButton>("staff-next-day")->isEnabled());
  const std::string meena = staffId("Meena Shinde");
  ASSERT_EQ(marksOf("2026-04-15"), "Anil Pawar -, Meena Shinde -, Raju -");

  tap("mark-absent-" + meena);
  EXPECT_EQ(marksOf("2026-04-15"), "Anil Pawar -, Meena Shinde absent, Raju -");
  EXPECT_EQ(chosenOf(meena), "absent");
  tap("mark-absent-" + meena);  // the chosen chip again records it again
  EXPECT_EQ(lastPayload("attendance").find("\"status\":\"absent\"") != std::string::npos, true);

  press("mark-rest");
  BusinessRig::runUntil([&] { return find<QAbstractButton>("mark-rest") == nullptr; });
  EXPECT_EQ(marksOf("2026-04-15"), "Anil Pawar present, Meena Shinde absent, Raju present");
  EXPECT_EQ(chosenOf(staffId("Raju")), "present");
}

// From the keyboard alone: Up and Down go from member to member, Right and
// Left along the chips, Space marks, Enter on the card opens the month.
TEST_F(StaffList, TheKeysMarkAMemberAndOpenTheirMonth) {
  open("/staff");
  auto* list = members();
  ASSERT_NE(list, nullptr);
  list->setFocus(Qt::TabFocusReason);
  letItSettle();
  QTest::keyClick(list, Qt::Key_Home);
  QTest::keyClick(list, Qt::Key_Down);  // Meena Shinde, the second by name
  QTest::keyClick(list, Qt::Key_Right);
  QTest::keyClick(list, Qt::Key_Right);  // half day
  QTest::keyClick(list, Qt::Key_Space);
  letItSettle();
  EXPECT_EQ(marksOf("2026-04-15"), "Anil Pawar -, Meena Shinde half_day, Raju -");
  EXPECT_EQ(chosenOf(staffId("Meena Shinde")), "half_day");
  QTest::keyClick(list, Qt::Key_Down);  // the same chip of the next member
  QTest::keyClick(list, Qt::Key_Right);
  QTest::keyClick(list, Qt::Key_Right);
  QTest::keyClick(list, Qt::Key_Right);  // past the last chip stays on leave
  QTest::keyClick(list, Qt::Key_Return);
  letItSettle();
  EXPECT_EQ(marksOf("2026-04-15"), "Anil Pawar -, Meena Shinde half_day, Raju leave");
  for (int i = 0; i < 5; ++i) QTest::keyClick(list, Qt::Key_Left);  // back to the card itself
  QTest::keyClick(list, Qt::Key_Return);
  letItSettle();
  EXPECT_EQ(where(), "/staff/" + staffId("Raju"));
  EXPECT_EQ(marksOf("2026-04-15"), "Anil Pawar -, Meena Shinde half_day, Raju leave");
}

TEST_F(StaffList, ATapOffTheChipsOpensTheMemberAndMarksNothing) {
  open("/staff", 420);
  const std::string anil = staffId("Anil Pawar");
  tap("staff-card-" + anil);
  EXPECT_EQ(where(), "/staff/" + anil);
  EXPECT_EQ(marksOf("2026-04-15"), "Anil Pawar -, Meena Shinde -, Raju -");
}

// The page makes nothing per member: a shop of 300 has the widgets of a shop
// of three, and a member far down the list is reached by scrolling to them.
TEST_F(StaffList, ALongListMakesNoWidgetPerMember) {
  open("/staff");
  const auto widgets = page()->findChildren<QWidget*>().size();
  std::string last;
  for (int n = 0; n < 300; ++n) last = books().staff().saveStaff({{"name", "Zz member " + std::to_string(100 + n)}});
  root->router().go("/staff/new");
  letItSettle();
  open("/staff");
  EXPECT_EQ(page()->findChildren<QWidget*>().size(), widgets);
  tap("mark-absent-" + last);
  EXPECT_EQ(chosenOf(last), "absent");
  EXPECT_EQ(lastPayload("attendance").find("\"status\":\"absent\"") != std::string::npos, true);
}

TEST_F(StaffList, OnEveryonesWeeklyOffNothingIsMarkedAndTheDaySaysWhy) {
  open("/staff");
  for (int i = 0; i < 3; ++i) press("staff-previous-day");
  EXPECT_EQ(textOf("staff-day"), "Sunday 12/04/2026");
  EXPECT_TRUE(find<QAbstractButton>("staff-next-day")->isEnabled());
  EXPECT_EQ(find<QAbstractButton>("mark-rest"), nullptr);
  for (const char* name : {"Anil Pawar", "Meena Shinde", "Raju"})
    EXPECT_EQ(subtitleOf(staffId(name)), "Weekly off") << name;
  press("staff-next-day");
  EXPECT_EQ(textOf("staff-day"), "Monday 13/04/2026");
  EXPECT_EQ(find<QAbstractButton>("mark-rest"), nullptr);  // the sample shop marked every Monday
}

TEST_F(StaffList, MembersShowOnlyWhileTheyWorkThere) {
  const std::string kiran =
      books().staff().saveStaff({{"name", "Kiran"}, {"joined_on", "2026-04-14"}, {"left_on", "2026-04-14"}});
  open("/staff");
  EXPECT_FALSE(listed(kiran));  // left yesterday
  press("staff-previous-day");
  EXPECT_TRUE(listed(kiran));  // the joining and leaving day
  press("staff-previous-day");
  EXPECT_FALSE(listed(kiran));  // before joining
}

TEST_F(StaffList, ThePickerOffersNoDayAfterTodayAndEscapeKeepsTheDay) {
  open("/staff");
  press("staff-day");
  auto* calendar = root->findChild<QCalendarWidget*>("staff-day-picker");
  ASSERT_NE(calendar, nullptr);
  EXPECT_EQ(calendar->maximumDate(), QDate(2026, 4, 15));
  EXPECT_EQ(calendar->minimumDate(), QDate(2020, 1, 1));
  QTest::keyClick(calendar, Qt::Key_Escape);
  letItSettle();
  EXPECT_EQ(textOf("staff-day"), "Today · Wednesday 15/04/2026");
  press("staff-day");
  calendar = root->findChild<QCalendarWidget*>("staff-day-picker");
  ASSERT_NE(calendar, nullptr);
  calendar->setFocus();
  QTest::keyClick(calendar->focusWidget(), Qt::Key_Left);  // the arrows move the day
  QTest::keyClick(calendar->focusWidget(), Qt::Key_Return);
  letItSettle();
  EXPECT_EQ(textOf("staff-day"), "Tuesday 14/04/2026");
}

// A refusal that holds for every member is said once and stops the marking;
// one that holds for the others (marking without the right) is said once
// while the user's own member is still marked.
TEST_F(StaffList, ARefusalForEveryoneIsSaidOnceNotOncePerMember) {
  open("/staff");
  auto* screen = root->findChild<staff::StaffScreen*>("staff-screen");
  ASSERT_NE(screen, nullptr);
  const auto barsWhile = [&](QCoro::Task<void> task) {
    int bars = 0;
    ui::MessageBar* last = nullptr;
    bool done = false;
    std::exception_ptr failure;
    auto kept = BusinessRig::keep(std::move(task), done, failure);
    BusinessRig::runUntil([&] {
      for (auto* bar : root->findChildren<ui::MessageBar*>()) {
        if (bar->isVisible() && bar != last) {
          last = bar;
          ++bars;
        }
      }
      return done;
    });
    return bars;
  };

  session.change([](app::SessionView& view) { view.business = app::testing::businessOf(shopId, "Asha Stores", false); });
  letItSettle();
  EXPECT_EQ(barsWhile(screen->markRest()), 1);
  EXPECT_EQ(barText(), "View only: this device can't make changes.");
  EXPECT_EQ(marksOf("2026-04-15"), "Anil Pawar -, Meena Shinde -, Raju -");

  session.change([](app::SessionView& view) { view.business = app::testing::businessOf(shopId, "Asha Stores", true); });
  books().staff().saveStaff({{"user_id", "user-2"}}, staffId("Raju"));
  signInAs({"billing"}, nullptr, "user-2");
  // The page itself is open to the user through a view-only right.
  session.change([](app::SessionView& view) { view.visibleRights = {"billing", "attendance"}; });
  letItSettle();
  screen = root->findChild<staff::StaffScreen*>("staff-screen");
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(barsWhile(screen->markRest()), 1);
  EXPECT_EQ(barText(), "You don't have access to this. Ask the owner.");
  EXPECT_EQ(marksOf("2026-04-15"), "Anil Pawar -, Meena Shinde -, Raju present");
}

TEST_F(StaffList, AShopWithoutStaffShowsOnlyTheEmptyTextAndTheAddButton) {
  for (const auto& member : app::runOnce(graph->queries().staff().allStaff())) books().staff().deleteStaff(member.id);
  open("/staff");
  EXPECT_NE(find<QWidget>("add-staff"), nullptr);
  EXPECT_EQ(find<QAbstractButton>("mark-rest"), nullptr);
  bool saysSo = false;
  for (auto* label : root->findChildren<QLabel*>()) {
    if (label->isVisible() && label->text() == "No staff yet. Add the people who work in your shop.") saysSo = true;
  }
  EXPECT_TRUE(saysSo);
  press("add-staff");
  EXPECT_EQ(where(), "/staff/new");
}

}  // namespace
}  // namespace tamvio::features::testing
