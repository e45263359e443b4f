/*
 * Works through the salary of one month, from attendance marks, pay type, rate and the joining,
 * leaving and current dates to a SalaryResult. The calculator counts pay in half days so that it
 * can stay in whole numbers, then rounds to whole rupees. The expected results list days in the
 * month, present, half, absent, leave and weekly off days, payable half days and the salary in
 * paise.
 */
#include "domain/payroll/salary_calculator.h"

#include <gtest/gtest.h>

#include "core/int_math.h"

namespace tamvio::domain::payroll {
namespace {

// Every day of a month from `first` to `last` marked with one status.
std::map<std::string, AttendanceStatus> marks(const std::string& month, int first, int last, AttendanceStatus status,
                                              std::set<int> skipDays = {}) {
  std::map<std::string, AttendanceStatus> marked;
  for (int d = first; d <= last; ++d) {
    if (skipDays.contains(d)) continue;
    // The zero keeps keys in the form "2025-06-05"; an unpadded day would not match the dates the
    // other tests write by hand.
    marked[month + (d < 10 ? "-0" : "-") + std::to_string(d)] = status;
  }
  return marked;
}

SalaryMonthInput june(PayType pay, std::int64_t rate) {
  SalaryMonthInput input;
  input.month = "2025-06";  // 30 days; the 1st is a Sunday
  input.payType = pay;
  input.ratePaise = rate;
  // Later than the last of June, so the current date does not cut the month short unless a test
  // changes it.
  input.today = "2025-07-15";
  return input;
}

TEST(SalaryCalculator, MonthlyPayCountsWeeklyOffsAsPaid) {
  SalaryMonthInput all = june(PayType::monthly, 3'000'000);
  all.marked = marks("2025-06", 1, 30, AttendanceStatus::present);
  EXPECT_EQ(SalaryCalculator::month(all), (SalaryResult{30, 30, 0, 0, 0, 0, 60, 3'000'000}));

  SalaryMonthInput sundaysOff = june(PayType::monthly, 3'000'000);
  // 7 stands for Sunday here, which is why the skipped days are the 1st, 8th, 15th, 22nd and 29th.
  sundaysOff.weeklyOffs = {7};
  sundaysOff.marked = marks("2025-06", 1, 30, AttendanceStatus::present, {1, 8, 15, 22, 29});
  EXPECT_EQ(SalaryCalculator::month(sundaysOff), (SalaryResult{30, 25, 0, 0, 0, 5, 60, 3'000'000}));

  // A marked day counts by its mark even on a weekly off.
  sundaysOff.marked["2025-06-08"] = AttendanceStatus::absent;
  // The 8th moves from weekly off to absent and loses two half days: 60 - 2 = 58, and 3,000,000 x
  // 58 / 60 = 2,900,000.
  EXPECT_EQ(SalaryCalculator::month(sundaysOff), (SalaryResult{30, 25, 0, 1, 0, 4, 58, 2'900'000}));
}

TEST(SalaryCalculator, DailyPayCountsDaysWorkedAndLeaveOnly) {
  SalaryMonthInput input = june(PayType::daily, 50'000);
  input.joinedOn = "2025-06-01";
  input.today = "2025-06-07";
  input.weeklyOffs = {7};  // the 1st, unmarked
  input.marked = marks("2025-06", 2, 4, AttendanceStatus::present);
  input.marked["2025-06-05"] = AttendanceStatus::halfDay;
  input.marked["2025-06-06"] = AttendanceStatus::leave;
  input.marked["2025-06-07"] = AttendanceStatus::absent;
  // Three present days give 6 half days, the half day 1 and the leave 2, so 9 x 50,000 / 2 =
  // 225,000. The weekly off is counted in the result but adds no pay, unlike in monthly pay.
  EXPECT_EQ(SalaryCalculator::month(input), (SalaryResult{30, 3, 1, 1, 1, 1, 9, 225'000}));
}

TEST(SalaryCalculator, RoundsHalfUpToWholeRupees) {
  SalaryMonthInput input;
  input.month = "2025-07";
  input.payType = PayType::monthly;
  input.ratePaise = 1'000'000;
  input.today = "2025-08-01";
  // The other 30 days carry no mark and no weekly off is set, so they count as absent and one half
  // day out of 62 is paid.
  input.marked["2025-07-10"] = AttendanceStatus::halfDay;
  // 1,000,000 x 1 / 6,200 = 161.29 rupees.
  EXPECT_EQ(SalaryCalculator::month(input), (SalaryResult{31, 0, 1, 30, 0, 0, 1, 16'100}));
  input.ratePaise = 310;  // 310 / 6200 = 0.05 rupees: nothing
  EXPECT_EQ(SalaryCalculator::month(input).salaryPaise, 0);
  input.ratePaise = 3'100'000;  // 3,100,000 x 1 / 6,200 = 500 exactly
  EXPECT_EQ(SalaryCalculator::month(input).salaryPaise, 50'000);
  input.marked = {};
  input.payType = PayType::daily;
  input.ratePaise = 100;  // a half day at one rupee a day: 0.5 rupees rounds up
  input.marked["2025-07-10"] = AttendanceStatus::halfDay;
  EXPECT_EQ(SalaryCalculator::month(input).salaryPaise, 100);
}

TEST(SalaryCalculator, CountsOnlyDaysBetweenJoiningLeavingAndToday) {
  SalaryMonthInput joined = june(PayType::monthly, 3'000'000);
  joined.joinedOn = "2025-06-20";
  joined.today = "2025-06-25";
  // The 20th to the 25th are six unmarked days, hence six absences; days before joining or after
  // today appear in no count.
  EXPECT_EQ(SalaryCalculator::month(joined), (SalaryResult{30, 0, 0, 6, 0, 0, 0, 0}));

  SalaryMonthInput left = june(PayType::monthly, 3'000'000);
  left.leftOn = "2025-06-10";
  left.marked = marks("2025-06", 1, 30, AttendanceStatus::present);
  // Marks after the leaving date are ignored: 10 days make 20 half days, and the divisor stays the
  // full month's 60, giving 1,000,000.
  EXPECT_EQ(SalaryCalculator::month(left), (SalaryResult{30, 10, 0, 0, 0, 0, 20, 1'000'000}));

  SalaryMonthInput leap;
  leap.month = "2024-02";
  leap.today = "2024-01-31";  // the month has not begun
  EXPECT_EQ(SalaryCalculator::month(leap), (SalaryResult{29, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(SalaryCalculator, RefusesMalformedInputAndOverflow) {
  for (const char* month : {"2025-13", "2025", "2025-xx", "2025-00", "2025-6-1", "", "-06", "12025-06"}) {
    SCOPED_TRACE(month);
    SalaryMonthInput input = june(PayType::monthly, 1000);
    input.month = month;
    // Caught by hand because the reason code is checked as well as the type; reaching the line
    // after the call means that the month was accepted.
    try {
      SalaryCalculator::month(input);
      ADD_FAILURE() << "accepted";
    } catch (const InvalidSalaryInput& e) {
      EXPECT_EQ(e.reason(), "invalid_salary_input");
    }
  }
  // A month with one digit is still valid, so a stricter length check would break this case.
  EXPECT_EQ(SalaryCalculator::month([] { auto i = june(PayType::monthly, 1000); i.month = "2025-6"; return i; }())
                .daysInMonth,
            30);
  EXPECT_THROW(SalaryCalculator::month(june(PayType::monthly, -1)), InvalidSalaryInput);

  // The rate passes as input, but multiplying it by 60 half days leaves the supported range. That
  // must surface as core::IntegerOverflow, not as a wrong salary.
  SalaryMonthInput huge = june(PayType::daily, core::IntMath::maxSafe);
  huge.marked = marks("2025-06", 1, 30, AttendanceStatus::present);
  EXPECT_THROW(SalaryCalculator::month(huge), core::IntegerOverflow);
}

// Stored codes are matched with case, so "Monthly" is unknown and throws.
TEST(PayType, FromStoredCode) {
  EXPECT_EQ(payTypeFrom("monthly"), PayType::monthly);
  EXPECT_EQ(payTypeFrom("daily"), PayType::daily);
  EXPECT_THROW(payTypeFrom("Monthly"), posting::NoElement);
  EXPECT_EQ(posting::code(AttendanceStatus::halfDay), "half_day");
}

}  // namespace
}  // namespace tamvio::domain::payroll
