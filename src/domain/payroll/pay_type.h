#pragma once
// How a staff member is paid (staff.pay_type) and how a day is marked
// (attendance.status). Their codes are a stored format: never change or
// reorder them.
#include <string_view>

#include "domain/posting/stored_codes.h"

namespace tamvio::domain::payroll {

// monthly: rate_paise is the pay for a whole month; daily: for one day.
enum class PayType { monthly, daily };

enum class AttendanceStatus { present, halfDay, absent, leave };

// The pay type whose stored code equals the text; posting::NoElement for any
// other text.
PayType payTypeFrom(std::string_view text);

}  // namespace tamvio::domain::payroll

namespace tamvio::domain::posting {

template <>
struct StoredCodes<payroll::PayType> {
  static constexpr bool parsed = true;
  static constexpr core::EnumCodes<payroll::PayType, 2> table{{"monthly", "daily"}};
};

template <>
struct StoredCodes<payroll::AttendanceStatus> {
  static constexpr bool parsed = true;
  static constexpr core::EnumCodes<payroll::AttendanceStatus, 4> table{{"present", "half_day", "absent", "leave"}};
};

}  // namespace tamvio::domain::posting

namespace tamvio::domain::payroll {

inline PayType payTypeFrom(std::string_view text) { return posting::from<PayType>(text); }

}  // namespace tamvio::domain::payroll
