/*
 * Computes a report's date range and puts it into words; dates travel as text and become calendar
 * days only for arithmetic. startingPeriod settles the first preset and range, calling rangeFor
 * when neither the route nor a shared period supplies one. pickedEnd and shiftedMonth then derive
 * a new range from the current one, and periodName, periodLabel and fileBase describe it. Both
 * ends belong to a range, and today is passed in, so nothing here reads the clock.
 */
#include "features/reportscreen/report_period.h"

#include <array>
#include <chrono>

#include "core/date_text.h"
#include "l10n/areas/reportscreen.h"
#include "l10n/date_texts.h"

namespace tamvio::features::reportscreen {
namespace {

using namespace std::chrono;

// A name's position is its Preset value, since presetName and presetNamed cast between the two;
// this order and the enum's must change together.
constexpr std::array<std::string_view, 10> kNames = {"all",     "today",       "yesterday", "week", "month",
                                                     "lastMonth", "quarter", "lastQuarter", "year", "custom"};

year_month_day dayOf(const std::string& text) { return core::DateText::parse(text); }
std::string textOf(year_month_day day) { return core::DateText::of(day); }
std::string textOf(sys_days day) { return core::DateText::of(year_month_day{day}); }

// The first day of the month `months` after (before, when negative) the day's month.
year_month_day firstOfMonth(year_month_day day, int months) {
  // Shifts year and month without the day, so a 31st cannot yield an invalid date, and one month
  // before January is December of the year before.
  const year_month shifted = year_month{day.year(), day.month()} + std::chrono::months{months};
  return shifted / std::chrono::day{1};
}
year_month_day lastOfMonth(year_month ym) { return year_month_day{ym / last}; }

}  // namespace

std::string_view presetName(Preset preset) { return kNames.at(static_cast<std::size_t>(preset)); }

Preset presetNamed(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<Preset>(i);
  }
  // An unknown name becomes custom, for which rangeFor hands back the current range.
  return Preset::custom;
}

// Integer division does the grouping: month 5 gives 4 / 3 * 3 + 1 = 4, and month 12 gives 10.
int quarterStart(int month) { return (month - 1) / 3 * 3 + 1; }

DateRange rangeFor(Preset preset, const std::string& today, const DateRange& current) {
  const year_month_day t = dayOf(today);
  const sys_days tDays{t};
  const int month = static_cast<int>(static_cast<unsigned>(t.month()));
  const year_month_day quarter = year_month_day{t.year(), std::chrono::month{static_cast<unsigned>(quarterStart(month))},
                                                std::chrono::day{1}};
  switch (preset) {
    case Preset::all:
      return {std::string(kFirstPickable), today};
    case Preset::today:
      return {today, today};
    case Preset::yesterday: {
      const std::string before = textOf(tDays - days{1});
      return {before, before};
    }
    case Preset::week: {
      const unsigned weekday = std::chrono::weekday{tDays}.iso_encoding();  // Monday 1
      // Monday subtracts nothing, Wednesday two days.
      return {textOf(tDays - days{weekday - 1}), today};
    }
    case Preset::month:
      return {textOf(firstOfMonth(t, 0)), today};
    case Preset::lastMonth: {
      const year_month_day first = firstOfMonth(t, -1);
      return {textOf(first), textOf(lastOfMonth({first.year(), first.month()}))};
    }
    case Preset::quarter:
      return {textOf(quarter), today};
    case Preset::lastQuarter: {
      const year_month_day first = firstOfMonth(quarter, -3);
      // In May the quarter starts on 1 April, so the last one runs from 1 January to the end of
      // the month just before, March.
      const year_month_day end = firstOfMonth(quarter, -1);
      return {textOf(first), textOf(lastOfMonth({end.year(), end.month()}))};
    }
    case Preset::year: {
      // The year starts on 1 April: 15 February 2024 gives 1 April 2023, while 10 April 2024 gives
      // 1 April 2024.
      const year start = month >= 4 ? t.year() : t.year() - years{1};
      return {textOf(year_month_day{start, April, std::chrono::day{1}}), today};
    }
    case Preset::custom:
      break;
  }
  return current;
}

DateRange previousRange(const DateRange& range) {
  const year_month_day from = dayOf(range.from);
  const year_month_day to = dayOf(range.to);
  // A range from the first of a month moves back by whole months, so that months of unequal length
  // still line up; others move back by their number of days.
  if (from.day() == std::chrono::day{1}) {
    // Counts the months touched, both ends included: 1 January to 31 March gives 3, so the range
    // before starts on 1 October.
    const int n = (static_cast<int>(to.year()) - static_cast<int>(from.year())) * 12 +
                  static_cast<int>(static_cast<unsigned>(to.month())) -
                  static_cast<int>(static_cast<unsigned>(from.month())) + 1;
    const year_month_day start = firstOfMonth(from, -n);
    const year_month endMonth = year_month{to.year(), to.month()} - months{n};
    const year_month_day endLast = lastOfMonth(endMonth);
    const bool toIsLast = to == lastOfMonth({to.year(), to.month()});
    year_month_day end = endLast;
    // 1 to 15 May gives 1 to 15 April, but 1 to 30 March stops at February's end. A range ending
    // on a month's last day keeps doing so: 1 to 30 April gives 1 to 31 March.
    if (!toIsLast && to.day() < endLast.day()) end = endMonth / to.day();
    return {textOf(start), textOf(end)};
  }
  const sys_days start{from};
  // The added day counts both ends: 10 to 16 May is 7 days, and the range before is 3 to 9 May.
  const days count = sys_days{to} - start + days{1};
  return {textOf(start - count), textOf(start - days{1})};
}

std::string lastPickable(const std::string& today) { return textOf(sys_days{dayOf(today)} + days{365}); }

DateRange pickedEnd(bool isFrom, const std::string& day, const DateRange& current) {
  // Comparing dates as text needs them year first and zero-padded. A start picked after the end
  // gives that single day, not a backward range.
  if (isFrom) return day <= current.to ? DateRange{day, current.to} : DateRange{day, day};
  return day >= current.from ? DateRange{current.from, day} : DateRange{day, day};
}

DateRange shiftedMonth(const DateRange& current, int delta, const std::string& today) {
  const year_month_day first = firstOfMonth(dayOf(current.from), delta);
  const year_month_day t = dayOf(today);
  // Today's month stops at today; any other month, a later one included, runs to its last day.
  if (first.year() == t.year() && first.month() == t.month()) return {textOf(first), today};
  return {textOf(first), textOf(lastOfMonth({first.year(), first.month()}))};
}

bool mayStepForward(const DateRange& current, const std::string& today) {
  // The first seven characters are year and month. With today 2024-05-10 the limit is 2025-05-10,
  // so April 2025 may still step forward and May 2025 may not.
  return current.from.substr(0, 7) < lastPickable(today).substr(0, 7);
}

StartingPeriod startingPeriod(const PeriodStart& start, const std::optional<ReportPeriod>& shared,
                              const std::string& today) {
  StartingPeriod period;
  // A route's range rules out the shared period. Otherwise the condition is that of
  // writesSharedPeriod, so a period is taken over only where it is also written.
  if (start.embedded && start.shape == PeriodShape::range && !start.routeRange) period.shared = shared;
  if (start.routeRange) {
    period.preset = Preset::custom;
  } else if (period.shared) {
    period.preset = presetNamed(period.shared->preset);
  } else if (start.reportKey == "counter" || start.reportKey == "daybook") {
    period.preset = Preset::today;
  } else {
    period.preset = Preset::month;
  }
  if (start.routeRange) {
    period.range = *start.routeRange;
  } else if (period.shared) {
    period.range = period.shared->range;
  } else {
    // Only today or month reaches this call, so the last argument, meant for custom, does not
    // affect the result.
    period.range = rangeFor(period.preset, today, {today, today});
  }
  return period;
}

bool writesSharedPeriod(bool embedded, PeriodShape shape) { return embedded && shape == PeriodShape::range; }

std::string periodName(const l10n::ReportscreenTexts& texts, const l10n::DateTexts& dates, PeriodShape shape,
                       const DateRange& range, const std::optional<std::string>& placeName) {
  switch (shape) {
    case PeriodShape::asOn: {
      std::string name = texts.asOn(core::DateText::shown(range.to));
      if (placeName) name += " · " + *placeName;
      return name;
    }
    case PeriodShape::month:
      return dates.format(l10n::DatePattern::yearMonth, dayOf(range.from));
    case PeriodShape::range:
      break;
  }
  if (range.from == range.to) return core::DateText::shown(range.from);
  return texts.periodRange(core::DateText::shown(range.from), core::DateText::shown(range.to));
}

std::string periodLabel(const std::string& period, const std::string& filterLabel) {
  return filterLabel.empty() ? period : period + " · " + filterLabel;
}

std::string fileBase(const std::string& reportKey, bool lowOnly, const DateRange& range) {
  // For "sales" this gives "sales-2024-05-01-to-2024-05-15", and for a single day just
  // "sales-2024-05-01".
  std::string name = (lowOnly ? std::string("running-low") : reportKey) + "-" + range.from;
  if (range.to != range.from) name += "-to-" + range.to;
  return name;
}

}  // namespace tamvio::features::reportscreen
