/*
 * Fills the sample shop with attendance, salary and staff details, then opens the staff pages over
 * it. Data is written before the screen that shows it is made, and the dates are fixed to agree
 * with the shop's clock, which stands at 2026-04-15. Dialogs are opened through the same functions
 * or methods the pages offer, then `embedded` finds them by object name and draws them inside the
 * page at a width of 420.
 */
#include "staff_shots.h"

#include <QApplication>
#include <QDialog>
#include <QLayout>
#include <QPushButton>

#include "app/providers/live_views.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/queries.h"
#include "data/repositories/staff_commands.h"
#include "data/repositories/staff_reads.h"
#include "features/staff/salary_dialogs.h"
#include "features/staff/staff_form_screen.h"
#include "features/staff/staff_member_screen.h"
#include "features/staff/staff_screen.h"
#include "shot_business.h"

namespace tamvio::shots {
namespace {

// The id of the first member in the order the query gives, or an empty string when there is no
// staff.
std::string firstStaff(ShotBusiness& page) {
  const auto staff = app::runOnce(page.graph().queries().staff().allStaff());
  return staff.empty() ? std::string() : staff.front().id;
}

// Some of today's marks, one with its in and out times, and a salary paid.
void someOfToday(ShotBusiness& page) {
  auto& books = *page.graph().repository();
  const auto staff = app::runOnce(page.graph().queries().staff().allStaff());
  // Both marks or none: with fewer than two members nothing is written.
  if (staff.size() < 2) return;
  books.staff().markDay(staff[0].id, "2026-04-15", {.inTime = std::string("09:05"), .status = std::string("present")});
  // The out time goes in by a second call for the same person and day, which names neither the in
  // time nor the status.
  books.staff().markDay(staff[0].id, "2026-04-15", {.outTime = std::string("18:10")});
  books.staff().markDay(staff[1].id, "2026-04-15", {.status = std::string("half_day")});
}

}  // namespace

QWidget* staffListShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  someOfToday(*page);
  page->column()->addWidget(new features::staff::StaffScreen(page->context(), page));
  return page;
}

QWidget* staffOffDayShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  auto* screen = new features::staff::StaffScreen(page->context(), page);
  page->column()->addWidget(screen);
  // Three days back from Wednesday 2026-04-15 is Sunday 2026-04-12. The button is looked up again
  // for each click, so a screen that rebuilds it is no problem.
  for (int i = 0; i < 3; ++i) {
    if (auto* previous = screen->findChild<QPushButton*>("staff-previous-day")) previous->click();
  }
  return page;
}

QWidget* staffFormNewShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  page->column()->addWidget(new features::staff::StaffFormScreen(page->context(), std::nullopt, page));
  return page;
}

QWidget* staffFormEditShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  const std::string id = firstStaff(*page);
  // Saved before the form is made, so the form opens on these values. The leaving date lies after
  // the shop's business day.
  page->graph().repository()->staff().saveStaff(
      {{"incentive_bp", 250}, {"weekly_offs", {1, 7}}, {"left_on", "2026-05-31"}}, id);
  page->column()->addWidget(new features::staff::StaffFormScreen(page->context(), id, page));
  return page;
}

QWidget* staffMonthShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  const std::string id = firstStaff(*page);
  someOfToday(*page);
  auto& books = *page->graph().repository();
  // The salary is for March, while the marks above fall in April, the month of the shop's clock.
  books.staff().paySalary(std::nullopt, 100000, 900000, "upi", "2026-03", id);
  page->column()->addWidget(new features::staff::StaffMemberScreen(page->context(), id, page));
  return page;
}

QWidget* salaryDialogShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  const std::string id = firstStaff(*page);
  const auto month = app::runOnce(page->graph().queries().staff().staffMonth(id, "2026-04", "2026-04-15"));
  // The dialog is built from the month's figures; without them the shot is the bare page.
  if (!month) return page;
  features::staff::askSalary(page, page->context(), *month);
  return embedded(page, "salary-dialog", 420);
}

QWidget* advanceDialogShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  features::staff::askAdvance(page, page->context());
  return embedded(page, "advance-dialog", 420);
}

QWidget* markDaySheetShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  auto* screen = new features::staff::StaffMemberScreen(page->context(), firstStaff(*page), page);
  page->column()->addWidget(screen);
  // The day before the shop's business day, passed straight to the screen instead of clicking a
  // day on it.
  screen->markDay("2026-04-14", std::string("present"));
  return embedded(page, "mark-day-sheet", 420);
}

QWidget* deleteStaffShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  auto* form = new features::staff::StaffFormScreen(page->context(), firstStaff(*page), page);
  page->column()->addWidget(form);
  // Nothing is confirmed here: the question is left open and drawn. If no dialog of that name is
  // found, `embedded` returns the page as it is.
  form->remove();
  return embedded(page, "delete-staff-dialog", 420);
}

}  // namespace tamvio::shots
