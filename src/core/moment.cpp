/*
 * Converts ISO texts and counts since 1970 into moments, and moments into milliseconds, refusing
 * what falls outside the supported years. A text is matched by a pattern, checked as a calendar
 * date, and then resolved either with its written zone or, without one, by mktime as local time.
 * Range checks stand before arithmetic that could overflow, and the finished moment is checked
 * again.
 */
#include "core/moment.h"

#include <ctime>
#include <string>

#include "core/domain_error.h"
#include "core/regex.h"

namespace tamvio::core {

namespace {

// Expects digits the pattern has already matched; it checks neither characters nor overflow. A
// group that took no part gives the fallback, so the offset "+05" has 0 minutes.
int number(std::optional<std::string_view> digits, int fallback = 0) {
  if (!digits) return fallback;
  int value = 0;
  for (char c : *digits) value = value * 10 + (c - '0');
  return value;
}

bool supported(Moment moment) { return moment >= earliestMoment && moment < endOfMoments; }

[[noreturn]] void throwOutOfRange(std::string_view what) {
  throw FormatError("Moment outside the years " + std::to_string(earliestMomentYear) + " to " +
                    std::to_string(lastMomentYear) + ": " + std::string(what));
}

Moment checked(Moment moment, std::string_view what) {
  if (!supported(moment)) throwOutOfRange(what);
  return moment;
}

// A count of `Unit` since 1970, compared with the range before it becomes
// nanoseconds (the multiplication would overflow first).
template <typename Unit>
Moment fromCount(std::int64_t count, std::string_view unit) {
  // Both limits fall on midnight UTC, so they are exact in either unit: in seconds, -2208988800 up
  // to but not including 7258118400.
  constexpr std::int64_t first = std::chrono::floor<Unit>(earliestMoment.time_since_epoch()).count();
  constexpr std::int64_t end = std::chrono::floor<Unit>(endOfMoments.time_since_epoch()).count();
  if (count < first || count >= end) throwOutOfRange(std::to_string(count) + " " + std::string(unit) + " since 1970");
  return Moment(Unit(count));
}

}  // namespace

Moment supportedMoment(Moment moment) { return checked(moment, std::to_string(toMillis(moment)) + " ms since 1970"); }

Moment parseMoment(std::string_view text) {
  // Groups 1 to 3 hold the date, 4 to 7 the time and its fraction, 8 a Z, and 9 to 11 the sign,
  // hours and minutes of an offset.
  static const Regex iso = Regex::whole(
      R"(([0-9]{4})-([0-9]{2})-([0-9]{2})(?:[T ]([0-9]{2}):([0-9]{2})(?::([0-9]{2})(?:[.,]([0-9]{1,9}))?)?)?)"
      R"( ?(?:(Z|z)|([+-])([0-9]{2}):?([0-9]{2})?)?)");
  const auto g = iso.match(text);
  if (!g) throw FormatError("Invalid date format: " + std::string(text));
  const int year = number((*g)[1]), month = number((*g)[2]), day = number((*g)[3]);
  const int hour = number((*g)[4]), minute = number((*g)[5]), second = number((*g)[6]);
  const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(unsigned(month)),
                                         std::chrono::day(unsigned(day))};
  // The pattern checks only digits, so 2026-02-30 gets this far. It must stop here, since mktime
  // would quietly carry it over into March.
  if (!date.ok() || hour > 23 || minute > 59 || second > 59)
    throw FormatError("Invalid date format: " + std::string(text));
  // Far-off years are refused before any arithmetic, which could overflow;
  // a year either side is let through to the check of the moment itself, as
  // a zone offset can carry a text of 2200 back into 2199.
  if (year < earliestMomentYear - 1 || year > lastMomentYear + 1) throwOutOfRange(text);

  std::string fraction(g->at(7).value_or(""));
  // Padding on the right makes the digits a count of nanoseconds: ".5" becomes 500000000, and no
  // fraction becomes zero.
  fraction.resize(9, '0');
  const auto nanos = std::chrono::nanoseconds(std::stoll(fraction));
  const auto clockTime = std::chrono::hours(hour) + std::chrono::minutes(minute) + std::chrono::seconds(second);

  if ((*g)[8] || (*g)[9]) {
    auto offset = std::chrono::minutes(0);
    if ((*g)[9]) {
      offset = std::chrono::hours(number((*g)[10])) + std::chrono::minutes(number((*g)[11]));
      if (*(*g)[9] == "-") offset = -offset;
    }
    // An offset says how far local time is ahead of UTC, so it is subtracted: 20:00+05:30 is 14:30
    // UTC.
    const auto utc = std::chrono::sys_days(date) + clockTime - offset;
    return checked(std::chrono::time_point_cast<Moment::duration>(utc + nanos), text);
  }
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  // A negative value lets mktime work out whether daylight saving time applies on that date.
  local.tm_isdst = -1;
  local.tm_wday = -1;  // set by a successful mktime; its -1 result is also a real second
  const std::time_t seconds = std::mktime(&local);
  if (local.tm_wday < 0) throw FormatError("Invalid date format: " + std::string(text));
  return checked(Moment(std::chrono::seconds(seconds)) + std::chrono::duration_cast<Moment::duration>(nanos), text);
}

std::int64_t toMillis(Moment moment) {
  // Rounds down, not towards zero, so moments before 1970 keep their order: -1,500,000 ns gives -2
  // ms.
  return std::chrono::floor<std::chrono::milliseconds>(moment.time_since_epoch()).count();
}

Moment fromMillis(std::int64_t millis) { return fromCount<std::chrono::milliseconds>(millis, "ms"); }

Moment fromSeconds(std::int64_t seconds) { return fromCount<std::chrono::seconds>(seconds, "s"); }

}  // namespace tamvio::core
