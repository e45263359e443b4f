#pragma once
// The warranty of a piece sold on a date for a number of months, and the
// day/month/year form dates are shown in. Dates are "yyyy-MM-dd" texts.
#include <string>
#include <string_view>

namespace tamvio::domain::service {

struct Warranty {
  // The last day of the warranty: the day before the same day of the month
  // `months` later (that month's last day when it is shorter). Throws
  // core::FormatError when the sale date is not a date text.
  static std::string until(std::string_view saleDate, int months);
  // The parts of a date text between "-" in reverse order, joined by "/"
  // (2025-04-01 gives 01/04/2025).
  static std::string show(std::string_view date);
};

}  // namespace tamvio::domain::service
