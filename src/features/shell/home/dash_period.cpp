#include "features/shell/home/dash_period.h"

#include <algorithm>
#include <chrono>

#include "core/date_text.h"
#include "core/domain_error.h"
#include "l10n/areas/shell_home.h"
#include "l10n/date_texts.h"

namespace tamvio::features::home {

namespace {

using namespace std::chrono;

sys_days mondayOnOrBefore(sys_days date) { return date - days(weekday(date).iso_encoding() - 1); }

// The first day of the month `months` after the first of `from`'s month.
year_month_day monthStart(year_month_day from, int months) {
  return (year_month(from.year(), from.month()) + std::chrono::months(months)) / day(1);
}

year_month_day monthEnd(year_month_day first) {
  return year_month_day_last(first.year(), month_day_last(first.month()));
}

}  // namespace

std::string_view dashPeriodName(DashPeriod period) {
  switch (period) {
    case DashPeriod::lastMonth: return "lastMonth";
    case DashPeriod::week: return "week";
    case DashPeriod::month: return "month";
    case DashPeriod::quarter: return "quarter";
    case DashPeriod::half: return "half";
    case DashPeriod::year: return "year";
  }
  return "month";
}

const std::string& dashPeriodLabel(const l10n::ShellHomeTexts& texts, DashPeriod period) {
  switch (period) {
    case DashPeriod::lastMonth: return texts.lastMonth();
    case DashPeriod::week: return texts.thisWeek();
    case DashPeriod::month: return texts.thisMonth();
    case DashPeriod::quarter: return texts.thisQuarter();
    case DashPeriod::half: return texts.halfYear();
    case DashPeriod::year: return texts.thisYear();
  }
  return texts.thisMonth();
}

// Steps:
//  1. the financial year starts on 1 April of today's year from April on, else
//     on 1 April of the year before; m counts whole months from it (0 to 11);
//  2. the window by period (quarters and halves are counted from the year start);
//  3. the buckets over the whole window, labelled in the locale;
//  4. the end given to the queries stops at today.
DashWindow dashPeriod(DashPeriod period, std::string_view today, std::string_view locale) {
  const year_month_day date = core::DateText::parse(today);
  const l10n::DateTexts dates(locale);
  const year yearStartYear = date.month() >= April ? date.year() : date.year() - years(1);
  const year_month_day yearStart = yearStartYear / April / day(1);
  const int m = int((year_month(date.year(), date.month()) - year_month(yearStart.year(), yearStart.month())).count());
  const year_month_day thisMonth = monthStart(date, 0);

  year_month_day first = thisMonth;
  year_month_day last = monthEnd(thisMonth);
  BucketKind kind = BucketKind::day;
  switch (period) {
    case DashPeriod::lastMonth:
      first = monthStart(date, -1);
      last = monthEnd(first);
      break;
    case DashPeriod::week: {
      const sys_days monday = mondayOnOrBefore(sys_days(date));
      first = year_month_day(monday);
      last = year_month_day(monday + days(6));
      break;
    }
    case DashPeriod::month: break;
    case DashPeriod::quarter:
      first = monthStart(yearStart, 3 * (m / 3));
      last = monthEnd(monthStart(first, 2));
      kind = BucketKind::week;
      break;
    case DashPeriod::half:
      first = monthStart(yearStart, 6 * (m / 6));
      last = monthEnd(monthStart(first, 5));
      kind = BucketKind::month;
      break;
    case DashPeriod::year:
      first = yearStart;
      last = monthEnd(monthStart(yearStart, 11));
      kind = BucketKind::month;
      break;
  }

  DashWindow window;
  window.kind = kind;
  window.start = core::DateText::of(first);
  window.end = core::DateText::of(year_month_day(std::min(sys_days(last), sys_days(date))));
  switch (kind) {
    case BucketKind::day:
      for (sys_days d = sys_days(first); d <= sys_days(last); d += days(1)) {
        const year_month_day each(d);
        window.buckets.push_back({core::DateText::of(each), period == DashPeriod::week
                                                                ? dates.format(l10n::DatePattern::weekday, each)
                                                                : std::to_string(unsigned(each.day()))});
      }
      break;
    case BucketKind::week:
      for (sys_days monday = mondayOnOrBefore(sys_days(first)); monday <= sys_days(last); monday += days(7)) {
        window.buckets.push_back({core::DateText::of(year_month_day(monday)),
                                  dates.format(l10n::DatePattern::monthDay,
                                               year_month_day(std::max(monday, sys_days(first))))});
      }
      break;
    case BucketKind::month:
      for (year_month_day each = first; sys_days(each) <= sys_days(last); each = monthStart(each, 1)) {
        window.buckets.push_back({core::DateText::of(each).substr(0, 7), dates.format(l10n::DatePattern::month, each)});
      }
      break;
  }
  return window;
}

std::string dashBucketOf(std::string_view date, BucketKind kind) {
  year_month_day parsed;
  try {
    parsed = core::DateText::parse(date);
  } catch (const core::FormatError&) {
    return {};
  }
  switch (kind) {
    case BucketKind::day: return std::string(date);
    case BucketKind::week: return core::DateText::of(year_month_day(mondayOnOrBefore(sys_days(parsed))));
    case BucketKind::month: return std::string(date.substr(0, 7));
  }
  return {};
}

}  // namespace tamvio::features::home
