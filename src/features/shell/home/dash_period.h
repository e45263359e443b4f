#pragma once
// The periods of the home dashboard and the calendar windows they cover.
// Periods follow the Indian financial year (1 April to 31 March) and are
// worked out from the business date alone, so one date always gives one window.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tamvio::l10n {
class ShellHomeTexts;
}

namespace tamvio::features::home {

// In menu order.
enum class DashPeriod { lastMonth, week, month, quarter, half, year };

inline constexpr std::array<DashPeriod, 6> allDashPeriods{DashPeriod::lastMonth, DashPeriod::week,
                                                          DashPeriod::month,     DashPeriod::quarter,
                                                          DashPeriod::half,      DashPeriod::year};

// The period's name as the menu's element keys use it ("lastMonth").
std::string_view dashPeriodName(DashPeriod period);
// The period's label in the catalogue's language.
const std::string& dashPeriodLabel(const l10n::ShellHomeTexts& texts, DashPeriod period);

enum class BucketKind { day, week, month };

struct DashBucket {
  std::string key;    // "yyyy-MM-dd" for days and weeks (the Monday), "yyyy-MM" for months
  std::string label;  // in the locale's language

  friend bool operator==(const DashBucket&, const DashBucket&) = default;
};

struct DashWindow {
  std::vector<DashBucket> buckets;  // the whole window, later days included
  std::string start;                // yyyy-MM-dd, the window's first day
  std::string end;                  // yyyy-MM-dd: the window's last day, or today when that is later
  BucketKind kind = BucketKind::day;

  friend bool operator==(const DashWindow&, const DashWindow&) = default;
};

// The window of the period around `today` (yyyy-MM-dd), with bucket labels in
// the locale's language. core::FormatError for a text that is not a real
// date; l10n::UnsupportedLocale for a language the catalogue lacks.
DashWindow dashPeriod(DashPeriod period, std::string_view today, std::string_view locale);

// The bucket key of a bill date (yyyy-MM-dd): the date itself for days, its
// week's Monday for weeks, "yyyy-MM" for months. An empty key (matching no
// bucket) for a text that is not a real date, so one bad row is left out
// rather than failing the whole chart.
std::string dashBucketOf(std::string_view date, BucketKind kind);

}  // namespace tamvio::features::home
