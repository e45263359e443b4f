#include "domain/payroll/salary_calculator.h"

#include <chrono>

#include "core/date_text.h"
#include "core/int_math.h"
#include "core/regex.h"

namespace tamvio::domain::payroll {

namespace {

// The year and month of a "yyyy-MM" text: two whole numbers, neither beyond
// four significant digits.
std::chrono::year_month monthOf(const std::string& text) {
  static const core::Regex shape = core::Regex::whole(R"(([0-9]+)-([0-9]+))");
  const auto groups = shape.match(text);
  if (!groups) throw InvalidSalaryInput();
  const auto number = [](std::string_view digits) {
    digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));
    if (digits.size() > 4) throw InvalidSalaryInput();  // no year or month of five digits
    int value = 0;
    for (char c : digits) value = value * 10 + (c - '0');
    return value;
  };
  const int year = number(*(*groups)[1]), month = number(*(*groups)[2]);
  if (month < 1 || month > 12) throw InvalidSalaryInput();
  return std::chrono::year(year) / std::chrono::month(unsigned(month));
}

}  // namespace

// Steps: (1) read the month and check the rate; (2) count the month's days;
// (3) count each day that lies between joining, leaving and today by its
// mark, else as a weekly off or absent; (4) sum the half-day units; (5)
// divide exactly and round half up to a whole rupee.
SalaryResult SalaryCalculator::month(const SalaryMonthInput& input) {
  using namespace std::chrono;
  const year_month ym = monthOf(input.month);
  if (input.ratePaise < 0) throw InvalidSalaryInput();

  SalaryResult result;
  result.daysInMonth = int(unsigned(year_month_day_last(ym.year(), month_day_last(ym.month())).day()));
  for (int d = 1; d <= result.daysInMonth; ++d) {
    const year_month_day date = ym / day(unsigned(d));
    const std::string text = core::DateText::of(date);
    if ((input.joinedOn && text < *input.joinedOn) || (input.leftOn && text > *input.leftOn) || text > input.today)
      continue;
    if (const auto mark = input.marked.find(text); mark != input.marked.end()) {
      switch (mark->second) {
        case AttendanceStatus::present: ++result.presentDays; break;
        case AttendanceStatus::halfDay: ++result.halfDays; break;
        case AttendanceStatus::absent: ++result.absentDays; break;
        case AttendanceStatus::leave: ++result.leaveDays; break;
      }
    } else if (input.weeklyOffs.contains(int(weekday(sys_days(date)).iso_encoding()))) {
      ++result.weeklyOffDays;
    } else {
      ++result.absentDays;
    }
  }

  result.payableUnits = result.halfDays + 2 * (result.presentDays + result.leaveDays);
  if (input.payType == PayType::monthly) result.payableUnits += 2 * result.weeklyOffDays;
  const std::int64_t divisor = input.payType == PayType::monthly ? 200 * result.daysInMonth : 200;
  const std::int64_t rupees = core::IntMath::divHalfUpBig(core::IntMath::product(input.ratePaise, result.payableUnits), divisor);
  result.salaryPaise = core::IntMath::mul(rupees, 100);
  return result;
}

}  // namespace tamvio::domain::payroll
