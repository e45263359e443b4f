/*
 * Validates repeat rules and expands them into calendar dates. from checks the inputs and builds a
 * schedule, dueDates generates weekly or monthly candidates and filters them, and next runs
 * dueDates over a short window and takes the earliest result. Dates are held as text and parsed
 * again on each calculation. A schedule must carry the weekday or month day its frequency needs,
 * because dueDates reads it unchecked.
 */
#include "domain/repeat/repeat_schedule.h"

#include <chrono>
#include <stdexcept>

#include "core/date_text.h"

namespace tamvio::domain::repeat {

using namespace std::chrono;

RepeatSchedule RepeatSchedule::from(std::string_view frequency, std::optional<int> weekday,
                                    std::optional<int> monthDay, std::string startOn,
                                    std::optional<std::string> endOn) {
  // Parsed only to reject bad text early; the original strings are what get stored.
  core::DateText::parse(startOn);
  if (endOn) core::DateText::parse(*endOn);
  RepeatSchedule schedule;
  schedule.startOn = std::move(startOn);
  schedule.endOn = std::move(endOn);
  if (frequency == repeatFrequencyCodes.code(RepeatFrequency::weekly)) {
    if (!weekday || *weekday < 1 || *weekday > 7)
      throw std::invalid_argument("A weekly schedule needs a weekday from 1 to 7");
    schedule.frequency = RepeatFrequency::weekly;
    // Only the value in use is stored, so an irrelevant month day cannot make two weekly schedules
    // compare unequal.
    schedule.weekday = weekday;
  } else {
    if (!monthDay || *monthDay < 0 || *monthDay > 28)
      throw std::invalid_argument("A monthly schedule needs a month day from 0 to 28");
    schedule.frequency = RepeatFrequency::monthly;
    schedule.monthDay = monthDay;
  }
  return schedule;
}

// Steps: (1) the end date, when earlier, lowers until; (2) until before the
// start gives nothing; (3) weekly candidates from the first matching weekday
// on or after the start, every 7 days; (4) monthly candidates, one per month
// from the start's month; (5) a candidate is due when it lies in
// [start, until] and after `after`.
std::vector<std::string> RepeatSchedule::dueDates(const std::optional<std::string>& after,
                                                  std::string_view untilText) const {
  const year_month_day start = core::DateText::parse(startOn);
  year_month_day until = core::DateText::parse(untilText);
  if (endOn) until = std::min(until, core::DateText::parse(*endOn));
  const std::optional<year_month_day> afterDate =
      after ? std::optional(core::DateText::parse(*after)) : std::nullopt;
  std::vector<std::string> due;
  if (until < start) return due;

  const auto keep = [&](year_month_day candidate) {
    if (candidate >= start && candidate <= until && (!afterDate || candidate > *afterDate))
      due.push_back(core::DateText::of(candidate));
  };
  if (frequency == RepeatFrequency::weekly) {
    const int startWeekday = int(std::chrono::weekday(sys_days(start)).iso_encoding());
    // Adding 7 before the second remainder keeps the shift within 0 to 6. From a Wednesday start
    // (3) to Monday (1), -2 becomes 5 days ahead.
    const int shift = ((*weekday - startWeekday) % 7 + 7) % 7;
    for (sys_days d = sys_days(start) + days(shift); d <= sys_days(until); d += days(7)) keep(year_month_day(d));
  } else {
    // Compares the first of the month so that until's own month is still tried; keep then rejects
    // days outside the range. A start on 31 January with month day 5 skips 5 January and begins on
    // 5 February.
    for (year_month ym = start.year() / start.month(); sys_days(ym / 1) <= sys_days(until); ym += months(1)) {
      keep(*monthDay == 0 ? year_month_day(ym / last) : ym / day(unsigned(*monthDay)));
    }
  }
  return due;
}

std::optional<std::string> RepeatSchedule::next(std::string_view after) const {
  // Candidates are at most 31 days apart, so 62 days hold one once the schedule has started. A
  // start beyond the window, or an end date already passed, gives nothing.
  const std::string until = core::DateText::of(year_month_day(sys_days(core::DateText::parse(after)) + days(62)));
  const auto due = dueDates(std::string(after), until);
  if (due.empty()) return std::nullopt;
  return due.front();
}

}  // namespace tamvio::domain::repeat
