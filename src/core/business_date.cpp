#include "core/business_date.h"

#include <cstdio>

namespace tamvio::core {

// Both refuse a moment outside the supported years (FormatError): nearer the
// ends of what a Moment holds, adding the offset would overflow.
std::string BusinessDate::of(Moment moment) {
  const auto indian = supportedMoment(moment) + istOffset;
  const std::chrono::year_month_day date{std::chrono::floor<std::chrono::days>(indian)};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(date.year()), unsigned(date.month()),
                unsigned(date.day()));
  return text;
}

std::string BusinessDate::timeOf(Moment moment) {
  const auto indian = supportedMoment(moment) + istOffset;
  const auto sinceMidnight = indian - std::chrono::floor<std::chrono::days>(indian);
  const std::chrono::hh_mm_ss clock{std::chrono::floor<std::chrono::minutes>(sinceMidnight)};
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", int(clock.hours().count()), int(clock.minutes().count()));
  return text;
}

std::string BusinessDate::today(const Clock& clock) { return of(clock()); }

}  // namespace tamvio::core
