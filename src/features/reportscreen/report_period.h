#pragma once
// The period of a report screen as plain values: the named presets and the
// days each covers on a given day, the period a new screen starts on (the
// route's, the one carried over from the last embedded range report, or the
// default), the picked ends of the embedded bar, stepping a month report, its
// name in words and the file name of an export. No widgets; days are
// "yyyy-MM-dd" texts.
#include <optional>
#include <string>
#include <string_view>

#include "data/repositories/date_range.h"

namespace tamvio::l10n {
class ReportscreenTexts;
class DateTexts;
}  // namespace tamvio::l10n

namespace tamvio::features::reportscreen {

using data::repositories::DateRange;

// The named periods; the order is the one they are listed in.
enum class Preset { all, today, yesterday, week, month, lastMonth, quarter, lastQuarter, year, custom };

// The preset's identity ("lastMonth"), also the end of its chip's object name.
std::string_view presetName(Preset preset);
// The preset of that identity; custom for any other text.
Preset presetNamed(std::string_view name);

// The first month (1, 4, 7 or 10) of the calendar quarter of the month 1 to 12.
int quarterStart(int month);

// The days of the preset on `today`; custom keeps `current`. "This" presets
// end today; only `year` follows the financial year (from 1 April).
DateRange rangeFor(Preset preset, const std::string& today, const DateRange& current);

// The period just before: a period from a month's first day steps back by
// the number of months it touches (its end on the same day of the month, the
// month's last when that month is shorter or when it ended on a last day);
// any other steps back by its number of days.
DateRange previousRange(const DateRange& range);

// The first day every report date picker offers, and the last: a year of 365
// days after today.
inline constexpr std::string_view kFirstPickable = "2000-01-01";
std::string lastPickable(const std::string& today);

// A day picked for the From end (else the To end) of the embedded bar: the
// other end stays unless the day passes it, then the period is that day alone.
DateRange pickedEnd(bool isFrom, const std::string& day, const DateRange& current);

// A month report moved by `delta` months: the month's first to its last day,
// to today in today's month.
DateRange shiftedMonth(const DateRange& current, int delta, const std::string& today);
// The forward arrow of a month report works until the month of the last pickable day.
bool mayStepForward(const DateRange& current, const std::string& today);

// What a report takes its period as (the catalogue's kind).
enum class PeriodShape { range, asOn, month };

// The period carried from one embedded range report to the next while the
// application runs.
struct ReportPeriod {
  std::string preset;  // a preset's identity
  DateRange range;

  friend bool operator==(const ReportPeriod&, const ReportPeriod&) = default;
};

// What a report screen is given that decides its first period.
struct PeriodStart {
  std::string reportKey;
  bool embedded = false;
  PeriodShape shape = PeriodShape::range;
  std::optional<DateRange> routeRange{};
};

struct StartingPeriod {
  std::optional<ReportPeriod> shared;  // read when the screen was made
  Preset preset = Preset::month;
  DateRange range;
};

// The route's range (custom); else, for an embedded range report, the shared
// period; else today for the counter closing and the day book, this month
// for every other report.
StartingPeriod startingPeriod(const PeriodStart& start, const std::optional<ReportPeriod>& shared,
                              const std::string& today);

// Only embedded range reports write the shared period.
bool writesSharedPeriod(bool embedded, PeriodShape shape);

// The period in words: "As on 15/03/2025" (with " · " and the place's name
// when one is given), the month's name in `dates`' language, one day, or
// "01/04/2025 to 30/04/2025".
std::string periodName(const l10n::ReportscreenTexts& texts, const l10n::DateTexts& dates, PeriodShape shape,
                       const DateRange& range, const std::optional<std::string>& placeName = std::nullopt);
// The period's name followed by " · " and the filter label when there is one.
std::string periodLabel(const std::string& period, const std::string& filterLabel);

// The name of every export without its extension: "running-low" or the
// report's key, "-" and the first day, and "-to-" and the last when they differ.
std::string fileBase(const std::string& reportKey, bool lowOnly, const DateRange& range);

}  // namespace tamvio::features::reportscreen
