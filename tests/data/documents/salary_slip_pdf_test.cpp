// The salary slip, read back from its PDF.
#include <gtest/gtest.h>

#include <algorithm>

#include "data/documents/document_pdfs.h"
#include "document_test_support.h"

namespace tamvio::data::documents {
namespace {

using testing::lineTexts;
using testing::shows;

// Makes a staff payment in cash. fromAdvance is the part of the salary kept back against an
// earlier advance; it comes on top of the paise handed over.
local::StaffPayment payment(std::string kind, std::optional<std::string> month, std::string paidOn,
                            std::int64_t paise, std::string status = "active", std::int64_t fromAdvance = 0) {
  local::StaffPayment p;
  // Must come before paidOn is moved from below, or the id could lose its date.
  p.id = "pay-" + paidOn;
  p.staffId = "staff-1";
  p.kind = std::move(kind);
  p.month = std::move(month);
  p.paidOn = std::move(paidOn);
  p.amountPaise = paise;
  p.advanceDeductedPaise = fromAdvance;
  p.mode = "cash";
  p.status = std::move(status);
  return p;
}

// April 2024: 24 present, 2 half days, 1 leave, 3 weekly offs; ₹15,000 a month.
repositories::StaffMonth april() {
  repositories::StaffMonth m;
  m.staff.id = "staff-1";
  m.staff.name = "सुनील कुमार";
  m.staff.phone = "99887 66554";
  m.staff.payType = "monthly";
  m.staff.ratePaise = 1500000;
  // Units are half days: 24 * 2 + 2 + 1 * 2 + 3 * 2 = 58, which is 29 days. The salary follows
  // from the monthly rate: 1500000 * 58 / 60 = 1450000 paise. The figures are set by hand, so a
  // change to one needs the others worked out again.
  m.salary = {.daysInMonth = 30, .presentDays = 24, .halfDays = 2, .absentDays = 0, .leaveDays = 1,
              .weeklyOffDays = 3, .payableUnits = 58, .salaryPaise = 1450000};
  // Only the first and the last entry belong on the April slip. The three between them each fail
  // for one reason: the month, the kind or the status.
  m.payments = {
      payment("salary", "2024-04", "2024-05-05", 500000, "active", 100000),
      payment("salary", "2024-05", "2024-05-04", 90000),               // another month
      payment("advance", std::nullopt, "2024-04-28", 200000),          // an advance
      payment("salary", "2024-04", "2024-04-27", 70000, "cancelled"),  // cancelled
      payment("salary", "2024-04", "2024-04-25", 300000),
  };
  // One payment by UPI and one in cash, so the slip has to name the mode of each.
  m.payments[0].mode = "upi";
  // The two April payments with the advance taken off: 500000 + 100000 + 300000. That leaves
  // 1450000 - 900000 = 550000 paise still to pay.
  m.salaryPaidPaise = 900000;
  m.advancePaise = 100000;
  return m;
}

// Adds a legal name unlike the plain name, so a test can tell which of the two is printed where.
local::BusinessData shop() {
  local::BusinessData b = testing::business();
  b.legalName = "Sharma Traders Private Limited";
  return b;
}

// The lines from "Attendance" on.
std::vector<std::string> fromAttendance(const std::string& pdf) {
  const std::vector<std::string> lines = lineTexts(pdf);
  // Gives an empty list when the heading is missing, which then fails the comparison in the test.
  return {std::find(lines.begin(), lines.end(), "Attendance"), lines.end()};
}

TEST(SalarySlipPdf, ListsAttendanceSalaryTheMonthsActiveSalaryPaymentsAndWhatIsLeft) {
  SKIP_WITHOUT_TOOL("pdftotext");
  const std::string pdf = DocumentPdfs::salarySlip(testing::fonts(), shop(), april(), "2024-04", "April 2024");
  testing::expectSoundA4(pdf, 1, "slip");
  EXPECT_EQ(testing::pdfTitle(pdf), "Salary slip");
  // Payments keep the order they have in the data, so 5 May stands above 25 April, and the advance
  // taken off comes right under the payment it belongs to.
  EXPECT_EQ(fromAttendance(pdf), (std::vector<std::string>{
                                     "Attendance",
                                     "Daysinmonth30",
                                     "Present24",
                                     "Halfdays2",
                                     "Paidleave1",
                                     "Weeklyoffs3",
                                     "Absent0",
                                     "Dayspaidfor29",
                                     "Salaryforthemonth₹14,500.00",
                                     "Paidon05/05/2024(UPI)₹5,000.00",
                                     "Takenoffadvance₹1,000.00",
                                     "Paidon25/04/2024(Cash)₹3,000.00",
                                     "Stilltopay₹5,500.00",
                                     "Advancestilltobetakenoff₹1,000.00",
                                     "EmployeesignatureForSharmaKirana",
                                 }));
  const std::vector<std::string> lines = lineTexts(pdf);
  auto name = std::find(lines.begin(), lines.end(), "सुनीलकुमार");
  // Stops here if the name is missing, as the next check reads three lines from this position.
  ASSERT_NE(name, lines.end());
  EXPECT_EQ(std::vector<std::string>(name, name + 3),
            (std::vector<std::string>{"सुनीलकुमार", "9988766554", "Monthlysalary:₹15,000.00"}));
  // The letterhead carries the legal name; the sign-off the plain name.
  const std::string all = testing::squeezed(pdf);
  EXPECT_TRUE(shows(all, "Sharma Traders Private Limited"));
  EXPECT_TRUE(shows(all, "SALARY SLIP April 2024"));
  // Exactly one, because the plain name belongs in the sign-off and must not appear in the
  // letterhead beside the legal name.
  EXPECT_EQ(testing::timesShown(all, "Sharma Kirana"), 1);
}

// One edit to the April data, with phrases the slip must then show and phrases it must not. The
// edit is a plain function pointer, so the lambdas below cannot capture anything.
struct SlipCase {
  const char* label;
  void (*change)(repositories::StaffMonth&);
  std::vector<const char*> shown;
  std::vector<const char*> absent;
};

TEST(SalarySlipPdf, EdgesOfPayAndPayments) {
  SKIP_WITHOUT_TOOL("pdftotext");
  // When more is paid than earned, the rest stops at zero: 1450000 - 2000000 prints as ₹0.00 and
  // not as a negative amount.
  for (const SlipCase& c : std::vector<SlipCase>{
           {"no salary payment this month",
            [](repositories::StaffMonth& m) {
              // Takes out the first and the last payment, the two that count for April. The other
              // three stay in, so the slip has to leave them out itself.
              m.payments.erase(m.payments.begin());
              m.payments.pop_back();
              m.salaryPaidPaise = 0;
            },
            {"Still to pay ₹14,500.00"},
            {"Paid on", "Taken off advance"}},
           {"paid more than the salary",
            [](repositories::StaffMonth& m) { m.salaryPaidPaise = 2000000; },
            {"Still to pay ₹0.00"},
            {}},
           {"no advance outstanding",
            [](repositories::StaffMonth& m) { m.advancePaise = 0; },
            {"Still to pay ₹5,500.00"},
            {"Advance still"}},
           {"daily wage",
            [](repositories::StaffMonth& m) {
              m.staff.payType = "daily";
              m.staff.ratePaise = 50000;
            },
            {"Daily wage: ₹500.00"},
            {"Monthly salary"}},
           {"any other pay type reads as monthly",
            [](repositories::StaffMonth& m) { m.staff.payType = "weekly"; },
            {"Monthly salary: ₹15,000.00"},
            {"Daily wage"}},
           {"half a day paid for",
            [](repositories::StaffMonth& m) { m.salary.payableUnits = 51; },
            {"Days paid for 25.5"},
            {}},
           {"no phone",
            [](repositories::StaffMonth& m) { m.staff.phone.reset(); },
            {"सुनील कुमार Monthly salary: ₹15,000.00"},
            {"99887"}},
       }) {
    SCOPED_TRACE(c.label);
    // Fresh data for each case, so one edit does not carry over into the next.
    repositories::StaffMonth month = april();
    c.change(month);
    const std::string pdf = DocumentPdfs::salarySlip(testing::fonts(), shop(), month, "2024-04", "April 2024");
    testing::expectSoundA4(pdf, 1, c.label);
    const std::vector<std::string> lines = lineTexts(pdf);
    std::string joined;
    // Joined with nothing between the lines, so a phrase may run over a line end. The case without
    // a phone relies on this: the name and the salary line match as one phrase only when nothing
    // is printed between them.
    for (const std::string& line : lines) joined += line;
    for (const char* phrase : c.shown) EXPECT_TRUE(shows(joined, phrase)) << phrase;
    for (const char* phrase : c.absent) EXPECT_FALSE(shows(joined, phrase)) << phrase;
  }
}

TEST(SalarySlipPdf, TheSignatureLineSitsAtTheFootOfThePage) {
  SKIP_WITHOUT_TOOL("pdftotext");
  repositories::StaffMonth few = april();
  few.payments.clear();
  repositories::StaffMonth many = april();
  // Stops at 9 because the date is built with a fixed "0" before the day. With the two April
  // payments already there, the long slip has eleven salary rows.
  for (int day = 1; day <= 9; ++day)
    many.payments.push_back(payment("salary", "2024-04", "2024-04-0" + std::to_string(day), 10000));
  // The totals are not adjusted to the changed payments, since this test looks at where the
  // sign-off stands and not at the sums.
  for (const auto& [label, month] : std::vector<std::pair<const char*, repositories::StaffMonth>>{
           {"few rows", few}, {"many rows", many}}) {
    SCOPED_TRACE(label);
    const std::string pdf = DocumentPdfs::salarySlip(testing::fonts(), shop(), month, "2024-04", "April 2024");
    testing::expectSoundA4(pdf, 1, label);
    const std::vector<testing::PageLine> lines = testing::lines(pdf);
    ASSERT_FALSE(lines.empty());
    // Nothing may be printed below the sign-off, however many rows stand above it.
    EXPECT_EQ(lines.back().text, "EmployeesignatureForSharmaKirana");
    for (const print::testing::Word& w : print::testing::words(pdf)) {
      // "Employee" opens the left signature text and "Kirana" ends the right one, so both sides
      // are measured.
      if (w.text != "Employee" && w.text != "Kirana") continue;
      // 32 pt margin: the line's foot lies just above it.
      EXPECT_GT(w.yMax, 841.89 - 32 - 6) << w.text;
      // With the check above, the foot of each word must lie between 803.89 and 810.39 pt from the
      // top, around the margin at 809.89; the extra half point allows for rounding.
      EXPECT_LE(w.yMax, 841.89 - 32 + 0.5) << w.text;
    }
  }
}

}  // namespace
}  // namespace tamvio::data::documents
