// A staff member's salary slip for one month.
#include "data/documents/document_pdfs.h"
#include "data/documents/document_texts_internal.h"

namespace tamvio::data::documents {

using namespace print;
using internal::gap;

namespace {

// A label filling the line and its value at the right end, 3 pt above and below.
Block slipRow(std::string label, std::string value, bool bold = false) {
  const TextStyle style{.bold = bold};
  return box(row({text(label, style).flex(), text(value, style)}, {.align = Cross::start}),
             {.padding = {.top = 3, .bottom = 3}});
}

Block divider() { return rule({.width = 1}).height(16); }

}  // namespace

// One A4 page: letterhead, the staff member, the month's attendance counts,
// the salary, each active salary payment of the month (with what it took off
// the advance), what is still to pay, the advance outstanding, and the
// signature line at the foot of the page. The paid sum and the advance come
// from the staff month as read; this only lays them out.
std::string DocumentPdfs::salarySlip(const print::Fonts& fonts, const local::BusinessData& business, const repositories::StaffMonth& staffMonth,
                                     std::string_view month, std::string_view monthLabel) {
  const local::StaffMember& staff = staffMonth.staff;
  const domain::payroll::SalaryResult& salary = staffMonth.salary;

  std::vector<Block> content{header(business, "SALARY SLIP", {std::string(monthLabel)}), gap(24),
                             text(staff.name, {.size = 16, .bold = true})};
  if (internal::present(staff.phone)) content.push_back(text(*staff.phone));
  content.push_back(text((staff.payType == "daily" ? "Daily wage: " : "Monthly salary: ") + rs(staff.ratePaise)));

  content.push_back(gap(16));
  content.push_back(text("Attendance", {.bold = true}));
  const std::pair<const char*, int> counts[] = {
      {"Days in month", salary.daysInMonth}, {"Present", salary.presentDays},      {"Half days", salary.halfDays},
      {"Paid leave", salary.leaveDays},      {"Weekly offs", salary.weeklyOffDays}, {"Absent", salary.absentDays},
  };
  for (const auto& [label, count] : counts) content.push_back(slipRow(label, std::to_string(count)));
  content.push_back(slipRow("Days paid for", internal::halfDays(salary.payableUnits)));

  content.push_back(divider());
  content.push_back(slipRow("Salary for the month", rs(salary.salaryPaise), true));
  for (const local::StaffPayment& payment : staffMonth.payments) {
    if (payment.status != "active" || payment.kind != "salary" || payment.month != month) continue;
    content.push_back(slipRow("Paid on " + date(payment.paidOn) + " (" + internal::modeText(payment.mode) + ")",
                              rs(payment.amountPaise)));
    if (payment.advanceDeductedPaise > 0)
      content.push_back(slipRow("Taken off advance", rs(payment.advanceDeductedPaise)));
  }

  content.push_back(divider());
  content.push_back(slipRow("Still to pay", rs(staffMonth.toPayPaise()), true));
  if (staffMonth.advancePaise > 0)
    content.push_back(slipRow("Advance still to be taken off", rs(staffMonth.advancePaise)));

  content.push_back(fill());
  content.push_back(row({text("Employee signature").flex(), text("For " + business.name)}));

  Document document(info("Salary slip"));
  document.add({.format = internal::a4Page(), .content = std::move(content), .flow = Flow::fixedPage});
  return document.render(fonts);
}

}  // namespace tamvio::data::documents
