// A member's month page: marking days from the calendar (mouse and
// keyboard), the two salary examples, a cancelled payment restoring the
// advance, the read-only view, and the salary slip as a PDF.
#include "staff_pages_rig.h"

#include <algorithm>

#include "../../print/pdf_tools.h"
#include "data/repositories/queries.h"
#include "data/repositories/staff_commands.h"
#include "data/repositories/staff_reads.h"
#include "features/staff/month_calendar.h"
#include "features/staff/staff_member_screen.h"

namespace tamvio::features::testing {
namespace {

using staff::MonthCalendar;

// Opens a member's month page, marks days, pays salaries, gives advances and shares the slip, then
// reads the result from labels, dialogs and recorded payloads. Members made here are written
// straight through the repository, so their salary and advance are known before the page opens.
// The page opens on April 2026, so tests of a full month's salary first step back to March. Money
// is stored in paise and shown in rupees.
class StaffMonthPage : public StaffPages {
protected:
  MonthCalendar* calendar() { return find<MonthCalendar>("staff-calendar"); }
  // The calendar gives the cell's place itself, so the click lands on the day wherever the layout
  // puts it. A date with an empty cell fails here instead of clicking elsewhere.
  void clickDay(const std::string& date) {
    auto* grid = calendar();
    ASSERT_NE(grid, nullptr);
    const QRect cell = grid->cellRect(date);
    ASSERT_FALSE(cell.isEmpty()) << date;
    QTest::mouseClick(grid, Qt::LeftButton, {}, cell.center());
    letItSettle();
  }
  // Null when the sheet is not open, which the tests use to show that a day cannot be marked.
  QDialog* sheet() { return dialog("mark-day-sheet"); }
  // A monthly member at 10,000 rupees, present every day of March 2026, with an advance.
  std::string paidInFull(std::int64_t advancePaise) {
    // Joining in January makes the whole of March count, so 31 present days earn the full 1000000
    // paise, or 10,000 rupees.
    const std::string id =
        books().staff().saveStaff({{"name", "Sunita"}, {"rate_paise", 1000000}, {"joined_on", "2026-01-01"}});
    for (int day = 1; day <= 31; ++day) {
      // Days below ten get a leading zero: day 5 becomes "2026-03-05".
      books().staff().markDay(id, "2026-03-" + std::string(day < 10 ? "0" : "") + std::to_string(day),
                      {.status = std::string("present")});
    }
    books().staff().giveAdvance(advancePaise, "cash", id);
    return id;
  }
};

TEST_F(StaffMonthPage, DaysAreMarkedByTapOrKeyboardAndTheFutureCannotBe) {
  const std::string anil = staffId("Anil Pawar");
  open("/staff/" + anil);
  EXPECT_EQ(textOf("app-bar-title"), "Anil Pawar");
  EXPECT_EQ(textOf("month-label"), "April 2026");
  // The current month is the last one offered, so the button works only after stepping back.
  EXPECT_FALSE(find<QAbstractButton>("month-next")->isEnabled());
  ASSERT_NE(calendar(), nullptr);
  // An unmarked day has no fill at all, while a weekly off has one even before its day comes.
  EXPECT_FALSE(calendar()->fillOf("2026-04-15").has_value());  // today, unmarked
  EXPECT_EQ(calendar()->fillOf("2026-04-19"), calendar()->palette().color(QPalette::Light));  // a future Sunday off

  clickDay("2026-04-16");  // tomorrow
  EXPECT_EQ(sheet(), nullptr);
  clickDay("2026-04-15");
  QDialog* marks = sheet();
  ASSERT_NE(marks, nullptr);
  EXPECT_EQ(inDialog<QLabel>(marks, "mark-day-date")->text(), "15/04/2026");
  QTest::mouseClick(inDialog<QAbstractButton>(marks, "mark-day-half_day"), Qt::LeftButton);
  letItSettle();
  EXPECT_EQ(marksOf("2026-04-15").find("Anil Pawar half_day") != std::string::npos, true);
  QColor amber(0xF9, 0xA8, 0x25);
  amber.setAlphaF(0.85);
  // The colours must match in full, the 0.85 opacity included.
  EXPECT_EQ(calendar()->fillOf("2026-04-15"), amber);

  // The keyboard: the arrows move from today, Enter opens the sheet of that day.
  calendar()->setFocus();
  QTest::keyClick(calendar(), Qt::Key_Up);  // a week earlier: the 8th
  QTest::keyClick(calendar(), Qt::Key_Right);
  EXPECT_EQ(calendar()->current(), "2026-04-09");
  QTest::keyClick(calendar(), Qt::Key_Return);
  letItSettle();
  marks = sheet();
  ASSERT_NE(marks, nullptr);
  EXPECT_EQ(inDialog<QLabel>(marks, "mark-day-date")->text(), "09/04/2026");
  QTest::keyClick(marks, Qt::Key_Escape);  // dismissed: nothing changes
  letItSettle();
  EXPECT_EQ(sheet(), nullptr);

  press("month-previous");
  EXPECT_EQ(textOf("month-label"), "March 2026");
  EXPECT_TRUE(find<QAbstractButton>("month-next")->isEnabled());
}

TEST_F(StaffMonthPage, PayingTakesOffTheAdvanceAndCancellingPutsItBack) {
  const std::string sunita = paidInFull(300000);
  open("/staff/" + sunita);
  press("month-previous");
  EXPECT_EQ(textOf("salary-earned-label"), "Salary for March 2026");
  EXPECT_EQ(textOf("salary-earned"), "₹10,000.00");
  EXPECT_EQ(textOf("salary-advance"), "₹3,000.00");
  // The due stays at the full salary while an advance is open; the advance comes off only in the
  // payment itself.
  EXPECT_EQ(textOf("salary-due"), "₹10,000.00");
  EXPECT_EQ(find<QLabel>("salary-paid"), nullptr);

  press("pay-salary");
  QDialog* pay = dialog("salary-dialog");
  ASSERT_NE(pay, nullptr);
  EXPECT_EQ(inDialog<QLineEdit>(pay, "salary-deduct")->text(), "3000.00");
  // The dialog starts with the whole advance taken off: 10,000 less 3,000 leaves 7,000 to hand
  // over.
  EXPECT_EQ(inDialog<QLineEdit>(pay, "salary-hand-over")->text(), "7000.00");
  EXPECT_TRUE(inDialog<QLineEdit>(pay, "salary-hand-over")->hasFocus());
  QTest::keyClick(inDialog<QLineEdit>(pay, "salary-hand-over"), Qt::Key_Return);  // Enter saves
  letItSettle();
  EXPECT_EQ(dialog("salary-dialog"), nullptr);
  const std::string payload = lastPayload("staff_payment");
  // The two amounts together settle the salary: 700000 and 300000 make 1000000 paise.
  EXPECT_NE(payload.find(R"("kind":"salary","month":"2026-03","amount_paise":700000,"advance_deducted_paise":300000)"),
            std::string::npos)
      << payload;
  // Paid counts the deduction as well as the cash, 7,000 and 3,000. With the advance used up its
  // line goes away, and with nothing due the button is disabled.
  EXPECT_EQ(textOf("salary-paid"), "₹10,000.00");
  EXPECT_EQ(find<QLabel>("salary-advance"), nullptr);
  EXPECT_EQ(textOf("salary-due"), "₹0.00");
  EXPECT_FALSE(find<QAbstractButton>("pay-salary")->isEnabled());

  std::string paymentId;
  const auto month = app::runOnce(graph->queries().staff().staffMonth(sunita, "2026-03", "2026-04-15"));
  ASSERT_TRUE(month);
  for (const auto& payment : month->payments) {
    // The button names carry the payment's id, so it is looked up here; the kind tells the salary
    // from an advance.
    if (payment.kind == "salary") paymentId = payment.id;
  }
  press("cancel-payment-" + paymentId);
  QDialog* ask = dialog("cancel-payment-dialog");
  ASSERT_NE(ask, nullptr);
  QTest::mouseClick(inDialog<QAbstractButton>(ask, "confirm-cancel-payment"), Qt::LeftButton);
  letItSettle();
  // A cancelled payment stays in the list, struck out and without a button to cancel it twice,
  // while the figures return to what they were before paying.
  EXPECT_EQ(textOf("payment-line-2-" + paymentId), "Cancelled");
  EXPECT_TRUE(find<QLabel>(("payment-amount-" + paymentId).c_str())->font().strikeOut());
  EXPECT_EQ(find<QAbstractButton>(("cancel-payment-" + paymentId).c_str()), nullptr);
  EXPECT_EQ(find<QLabel>("salary-paid"), nullptr);
  EXPECT_EQ(textOf("salary-advance"), "₹3,000.00");
  EXPECT_EQ(textOf("salary-due"), "₹10,000.00");
}

TEST_F(StaffMonthPage, AnAdvanceLargerThanTheSalaryIsTakenOffWithNothingHandedOver) {
  // An advance of 15,000 rupees against a salary of 10,000: the deduction stops at the salary,
  // which leaves 0 to hand over.
  const std::string sunita = paidInFull(1500000);
  open("/staff/" + sunita);
  press("month-previous");
  press("pay-salary");
  QDialog* pay = dialog("salary-dialog");
  ASSERT_NE(pay, nullptr);
  EXPECT_EQ(inDialog<QLineEdit>(pay, "salary-deduct")->text(), "10000.00");
  EXPECT_EQ(inDialog<QLineEdit>(pay, "salary-hand-over")->text(), "0");
  auto* picker = pay->findChild<QWidget*>("staff-account");
  ASSERT_NE(picker, nullptr);
  QTest::mouseClick(inDialog<QAbstractButton>(pay, "segment-upi"), Qt::LeftButton);
  // The same pointer shows that changing the mode kept the picker and did not build another.
  EXPECT_EQ(pay->findChild<QWidget*>("staff-account"), picker);  // turned to the mode's kind in place
  QTest::mouseClick(inDialog<QAbstractButton>(pay, "confirm-salary"), Qt::LeftButton);
  letItSettle();
  const std::string payload = lastPayload("staff_payment");
  EXPECT_NE(payload.find(R"("amount_paise":0,"advance_deducted_paise":1000000,"mode":"upi")"), std::string::npos)
      << payload;
  // No money changes hands, so the payload names no account even though a picker was shown.
  EXPECT_EQ(payload.find("account_id"), std::string::npos);
  // What the salary did not cover stays open: 15,000 less 10,000.
  EXPECT_EQ(textOf("salary-advance"), "₹5,000.00");
}

TEST_F(StaffMonthPage, GivingAnAdvanceNeedsAnAmountAboveZero) {
  const std::string raju = staffId("Raju");
  open("/staff/" + raju);
  press("give-advance");
  QDialog* give = dialog("advance-dialog");
  ASSERT_NE(give, nullptr);
  // An empty field and a zero get the same error, and the dialog stays open for the next try.
  for (const char* typed : {"", "0"}) {
    auto* amount = inDialog<QLineEdit>(give, "advance-amount");
    amount->setText(typed);
    QTest::mouseClick(inDialog<QAbstractButton>(give, "confirm-advance"), Qt::LeftButton);
    letItSettle();
    EXPECT_EQ(inDialog<QLabel>(give, "advance-amount-error")->text(), "Enter an amount like 120 or 120.50") << typed;
  }
  inDialog<QLineEdit>(give, "advance-amount")->setText("500");
  QTest::mouseClick(inDialog<QAbstractButton>(give, "confirm-advance"), Qt::LeftButton);
  letItSettle();
  // Exactly the 500 just given, so neither refused try was recorded.
  EXPECT_EQ(textOf("salary-advance"), "₹500.00");
}

TEST_F(StaffMonthPage, AViewOnlyDeviceSeesTheFiguresWithNothingToChange) {
  const std::string anil = staffId("Anil Pawar");
  // Set before the page opens, so it is built view-only from the start.
  session.change([](app::SessionView& view) { view.business = app::testing::businessOf(shopId, "Asha Stores", false); });
  open("/staff/" + anil);
  EXPECT_EQ(textOf("salary-advance"), "₹3,000.00");
  for (const char* hidden : {"edit-staff", "pay-salary", "give-advance"})
    EXPECT_EQ(find<QWidget>(hidden), nullptr) << hidden;
  EXPECT_NE(find<QWidget>("salary-slip"), nullptr);
  for (auto* button : root->findChildren<QAbstractButton*>()) {
    // The search also returns hidden widgets, and only visible buttons matter. The prefix is
    // enough because the payment ids are not known here.
    if (button->isVisible()) {
      EXPECT_FALSE(button->objectName().startsWith("cancel-payment-"));
    }
  }
  // The 14th is already past, so it is the view-only state and not the date that keeps the sheet
  // closed.
  clickDay("2026-04-14");
  EXPECT_EQ(sheet(), nullptr);
}

// The page stays from month to month and as payments come in underneath:
// the focused button keeps the keys and the figures follow.
TEST_F(StaffMonthPage, TheFocusStaysWhileMonthsAndPaymentsChange) {
  const std::string raju = staffId("Raju");
  open("/staff/" + raju);
  auto* previous = find<QAbstractButton>("month-previous");
  ASSERT_NE(previous, nullptr);
  previous->setFocus();
  QTest::keyClick(previous, Qt::Key_Space);
  // The second press follows without settling, so quick presses must each count: April to
  // February.
  QTest::keyClick(previous, Qt::Key_Space);
  letItSettle();
  EXPECT_EQ(textOf("month-label"), "February 2026");
  // The same button must still be there with the focus; a page rebuilt for each month would lose
  // both.
  EXPECT_EQ(find<QAbstractButton>("month-previous"), previous);
  EXPECT_TRUE(previous->hasFocus());

  auto* next = find<QAbstractButton>("month-next");
  next->setFocus();
  QTest::keyClick(next, Qt::Key_Space);
  QTest::keyClick(next, Qt::Key_Space);
  letItSettle();
  EXPECT_EQ(textOf("month-label"), "April 2026");
  const auto paymentIds = [&] {
    std::vector<std::string> ids;
    const auto month = app::runOnce(graph->queries().staff().staffMonth(raju, "2026-04", "2026-04-15"));
    for (const auto& payment : month->payments) ids.push_back(payment.id);
    return ids;
  };
  const auto newPayment = [&](const std::vector<std::string>& before) {
    // The new payment is the one id missing from the earlier list, so the answer does not depend
    // on the order of payments. An empty string means none was added.
    for (const std::string& id : paymentIds()) {
      if (std::find(before.begin(), before.end(), id) == before.end()) return id;
    }
    return std::string();
  };
  const std::vector<std::string> before = paymentIds();
  // Written through the repository and not the page, which must notice the payment by itself.
  books().staff().giveAdvance(50000, "cash", raju);
  letItSettle();
  const std::string first = newPayment(before);
  ASSERT_FALSE(first.empty());
  auto* cancel = find<QAbstractButton>(("cancel-payment-" + first).c_str());
  ASSERT_NE(cancel, nullptr);
  cancel->setFocus();
  const std::vector<std::string> withFirst = paymentIds();
  // The second payment comes in while the first one's cancel button has the focus. That button
  // must survive the update of the list, with the keys still on it.
  books().staff().giveAdvance(20000, "upi", raju);
  letItSettle();
  const std::string second = newPayment(withFirst);
  ASSERT_FALSE(second.empty());
  EXPECT_NE(find(("payment-" + second).c_str()), nullptr);
  // 20000 paise are shown as 200 rupees.
  EXPECT_EQ(textOf("payment-amount-" + second), "₹200.00");
  EXPECT_EQ(find<QAbstractButton>(("cancel-payment-" + first).c_str()), cancel);
  EXPECT_TRUE(cancel->hasFocus());
  EXPECT_EQ(find("no-payments"), nullptr);
}

// The slip keeps a Devanagari name as text; a name with "/" and ".." names no other folder.
TEST_F(StaffMonthPage, TheSlipKeepsTheNameAsTextAndItsFileNameInOneFolder) {
  // The text is read back with this tool, so the test is skipped where it is not installed.
  SKIP_WITHOUT_TOOL("pdftotext");
  const std::string id = books().staff().saveStaff({{"name", "रमेश ../../etc/passwd"}, {"rate_paise", 900000}});
  open("/staff/" + id);
  press("salary-slip");
  // An ASSERT, because taking the front of an empty list below would be undefined.
  ASSERT_EQ(shareAsked(), 1u);
  const auto& file = services.shared.front();
  EXPECT_EQ(file.mimeType, "application/pdf");
  // The name holds slashes and dots, so the file name may contain no slash nor start with a dot,
  // yet must keep its prefix and the month.
  EXPECT_FALSE(file.fileName.contains('/')) << file.fileName.toStdString();
  EXPECT_FALSE(file.fileName.startsWith('.'));
  EXPECT_TRUE(file.fileName.startsWith("salary-")) << file.fileName.toStdString();
  EXPECT_TRUE(file.fileName.endsWith("-2026-04.pdf")) << file.fileName.toStdString();
  const std::string pdf = file.content.toStdString();
  const std::string text = print::testing::pageText(pdf);
  EXPECT_NE(text.find("रमेश"), std::string::npos) << text;
  EXPECT_NE(text.find("SALARY SLIP"), std::string::npos);
  EXPECT_NE(text.find("April 2026"), std::string::npos);
  // The check of the file's structure is an extra: without the tool the text checks above still
  // count.
  if (print::testing::haveTool("qpdf")) {
    EXPECT_EQ(print::testing::runOnPdf(pdf, {"qpdf", "--check", "{}"}).status, 0);
  }
}

}  // namespace
}  // namespace tamvio::features::testing
