#include "core/moment.h"

#include <ctime>
#include <string>

#include "core/domain_error.h"
#include "core/regex.h"

namespace tamvio::core {

namespace {

int number(std::optional<std::string_view> digits, int fallback = 0) {
  if (!digits) return fallback;
  int value = 0;
  for (char c : *digits) value = value * 10 + (c - '0');
  return value;
}

}  // namespace

Moment parseMoment(std::string_view text) {
  static const Regex iso(
      R"(^([0-9]{4})-([0-9]{2})-([0-9]{2})(?:[T ]([0-9]{2}):([0-9]{2})(?::([0-9]{2})(?:[.,]([0-9]{1,9}))?)?)?)"
      R"( ?(?:(Z|z)|([+-])([0-9]{2}):?([0-9]{2})?)?$)");
  const auto g = iso.match(text);
  if (!g) throw FormatError("Invalid date format: " + std::string(text));
  const int year = number((*g)[1]), month = number((*g)[2]), day = number((*g)[3]);
  const int hour = number((*g)[4]), minute = number((*g)[5]), second = number((*g)[6]);
  const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(unsigned(month)),
                                         std::chrono::day(unsigned(day))};
  if (!date.ok() || hour > 23 || minute > 59 || second > 59)
    throw FormatError("Invalid date format: " + std::string(text));

  std::string fraction(g->at(7).value_or(""));
  fraction.resize(9, '0');
  const auto nanos = std::chrono::nanoseconds(std::stoll(fraction));
  const auto clockTime = std::chrono::hours(hour) + std::chrono::minutes(minute) + std::chrono::seconds(second);

  if ((*g)[8] || (*g)[9]) {
    auto offset = std::chrono::minutes(0);
    if ((*g)[9]) {
      offset = std::chrono::hours(number((*g)[10])) + std::chrono::minutes(number((*g)[11]));
      if (*(*g)[9] == "-") offset = -offset;
    }
    const auto utc = std::chrono::sys_days(date) + clockTime - offset;
    return std::chrono::time_point_cast<Moment::duration>(utc + nanos);
  }
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;
  const std::time_t seconds = std::mktime(&local);
  return std::chrono::system_clock::from_time_t(seconds) +
         std::chrono::duration_cast<Moment::duration>(nanos);
}

std::int64_t toMillis(Moment moment) {
  return std::chrono::floor<std::chrono::milliseconds>(moment.time_since_epoch()).count();
}

Moment fromMillis(std::int64_t millis) { return Moment(std::chrono::milliseconds(millis)); }

}  // namespace tamvio::core
