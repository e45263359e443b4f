#pragma once
// Rows of the staff views.
#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/local/tables/attendance_table.h"
#include "data/local/tables/staff_payments_table.h"
#include "data/local/tables/staff_table.h"
#include "domain/payroll/salary_calculator.h"

namespace tamvio::data::repositories {

struct StaffDayRow {
  local::StaffMember staff;
  std::optional<local::AttendanceDay> attendance;  // none while the day is unmarked

  friend bool operator==(const StaffDayRow&, const StaffDayRow&) = default;
};

struct StaffMonth {
  local::StaffMember staff;
  std::map<std::string, local::AttendanceDay> days;  // the month's marked dates
  domain::payroll::SalaryResult salary;
  std::int64_t salaryPaidPaise = 0;  // for this month, deductions included
  std::int64_t advancePaise = 0;     // outstanding over all months, never below 0
  // Every payment of the member, newest first.
  std::vector<local::StaffPayment> payments;

  // The month's salary not yet paid: earned less paid, never below 0.
  std::int64_t toPayPaise() const { return std::max<std::int64_t>(salary.salaryPaise - salaryPaidPaise, 0); }
  // The advance to take off this month's salary payment: no more than the
  // salary still unpaid.
  std::int64_t suggestedDeductionPaise() const { return std::min(advancePaise, toPayPaise()); }

  friend bool operator==(const StaffMonth&, const StaffMonth&) = default;
};

}  // namespace tamvio::data::repositories
