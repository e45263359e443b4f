#pragma once
// One staff member's salary for one calendar month, from the marked days,
// the weekly off days, the joining and leaving dates and today. Pay is
// counted in half-day units: a present or leave day is 2, a half day 1, an
// absent day 0, and an unmarked weekly off 2 for monthly pay only. Days
// before joining, after leaving or after today do not count at all.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "core/domain_error.h"
#include "domain/payroll/pay_type.h"

namespace tamvio::domain::payroll {

// A month text that is not "yyyy-MM" with a month from 1 to 12, or a
// negative rate.
class InvalidSalaryInput : public core::DomainError {
public:
  InvalidSalaryInput() : core::DomainError("invalid_salary_input") {}
};

struct SalaryMonthInput {
  std::map<std::string, AttendanceStatus> marked;  // by date text
  std::optional<std::string> joinedOn;
  std::optional<std::string> leftOn;
  std::string month;         // "yyyy-MM"
  std::set<int> weeklyOffs;  // 1 Monday to 7 Sunday
  PayType payType = PayType::monthly;
  std::int64_t ratePaise = 0;
  std::string today;
};

struct SalaryResult {
  int daysInMonth = 0;
  int presentDays = 0;
  int halfDays = 0;
  int absentDays = 0;
  int leaveDays = 0;
  int weeklyOffDays = 0;
  std::int64_t payableUnits = 0;  // half-days
  std::int64_t salaryPaise = 0;   // whole rupees

  friend bool operator==(const SalaryResult&, const SalaryResult&) = default;
};

struct SalaryCalculator {
  // Salary, rounded half up to whole rupees: monthly rate x units / (200 x
  // days in the month); daily rate x units / 200. Throws InvalidSalaryInput,
  // and core::IntegerOverflow beyond the safe integer range.
  static SalaryResult month(const SalaryMonthInput& input);
};

}  // namespace tamvio::domain::payroll
