#include "features/settings/close_year_rules.h"

#include <chrono>

#include "core/date_text.h"

namespace tamvio::features::settings {

using namespace std::chrono;

std::string lastYearEnd(std::string_view day) {
  const year_month_day date = core::DateText::parse(day);
  const year endYear = date.month() >= April ? date.year() : date.year() - years{1};
  return core::DateText::of(endYear / March / 31);
}

std::string yearStart(std::string_view day) {
  const year_month_day date = core::DateText::parse(day);
  // The same day number a year earlier, counted from that month's first day,
  // so that 29 February of a year without one falls on 1 March.
  const sys_days sameDay = sys_days{(date.year() - years{1}) / date.month() / 1} +
                           days{static_cast<int>(static_cast<unsigned>(date.day())) - 1};
  return core::DateText::of(year_month_day{sameDay + days{1}});
}

}  // namespace tamvio::features::settings
