// The report period's presets, carried period, picked ends, month steps,
// names and file names, over the days the owner meets at year and quarter ends.
#include <gtest/gtest.h>

#include "features/reportscreen/report_period.h"
#include "l10n/areas/reportscreen_tests.h"
#include "l10n/date_texts.h"

namespace tamvio::features::reportscreen {
namespace {

// One row of the preset table: on the day `today`, `preset` must cover `from` to `to`, both days
// included. A single day has the same text in both.
struct PresetCase {
  const char* today;
  Preset preset;
  const char* from;
  const char* to;
};

// The year starts on 1 April, so 2025-03-15 still belongs to the one begun 2024-04-01, while
// 2025-04-01 is the first day of its own. Running periods stop at today; the finished month and
// quarter run to their real last day, 29 February in 2024. Weeks start on Monday.
TEST(ReportPeriod, PresetsCoverTheirDays) {
  const PresetCase cases[] = {
      {"2025-03-15", Preset::year, "2024-04-01", "2025-03-15"},
      {"2025-03-15", Preset::quarter, "2025-01-01", "2025-03-15"},
      {"2025-03-15", Preset::lastQuarter, "2024-10-01", "2024-12-31"},
      {"2025-03-15", Preset::lastMonth, "2025-02-01", "2025-02-28"},
      {"2025-03-15", Preset::month, "2025-03-01", "2025-03-15"},
      {"2025-03-15", Preset::yesterday, "2025-03-14", "2025-03-14"},
      {"2025-03-15", Preset::all, "2000-01-01", "2025-03-15"},
      {"2025-01-10", Preset::lastMonth, "2024-12-01", "2024-12-31"},
      {"2025-01-10", Preset::lastQuarter, "2024-10-01", "2024-12-31"},
      {"2025-01-10", Preset::year, "2024-04-01", "2025-01-10"},
      {"2025-01-01", Preset::yesterday, "2024-12-31", "2024-12-31"},
      {"2025-04-01", Preset::year, "2025-04-01", "2025-04-01"},
      {"2025-04-01", Preset::lastQuarter, "2025-01-01", "2025-03-31"},
      {"2024-03-10", Preset::lastMonth, "2024-02-01", "2024-02-29"},
      {"2025-03-17", Preset::week, "2025-03-17", "2025-03-17"},  // a Monday
      {"2025-03-16", Preset::week, "2025-03-10", "2025-03-16"},  // a Sunday
      {"2025-03-15", Preset::custom, "2025-01-05", "2025-02-06"},
  };
  for (const PresetCase& c : cases) {
    // Every row passes the same picked range, yet only the custom row expects it back, so another
    // preset that let it through would fail here.
    const DateRange got = rangeFor(c.preset, c.today, {"2025-01-05", "2025-02-06"});
    EXPECT_EQ(got, (DateRange{c.from, c.to})) << presetName(c.preset) << " on " << c.today;
  }
}

TEST(ReportPeriod, PresetNamesGoBothWays) {
  // The loop relies on `custom` being the last enumerator: a preset added after it would go
  // unchecked.
  for (int i = 0; i <= static_cast<int>(Preset::custom); ++i) {
    const auto preset = static_cast<Preset>(i);
    EXPECT_EQ(presetNamed(presetName(preset)), preset);
  }
  // An unknown name falls back to `custom`, which keeps the dates that came with it instead of
  // working out new ones.
  EXPECT_EQ(presetNamed("fortnight"), Preset::custom);
  // Takes a month's number and gives the first month of its quarter: 3 gives 1, 12 gives 10.
  EXPECT_EQ(quarterStart(3), 1);
  EXPECT_EQ(quarterStart(12), 10);
}

TEST(ReportPeriod, PreviousRangeStepsBackByMonthsOrDays) {
  // A range that starts on the 1st steps back by whole months: 1 to 14 June becomes 1 to 14 May, a
  // month's last day stays a last day (30 June to 31 March), and 30 March is cut to 28 February. A
  // range starting on another day moves by its own length: 10 to 16 June is seven days, so it
  // becomes 3 to 9 June.
  const std::pair<DateRange, DateRange> cases[] = {
      {{"2025-04-01", "2025-06-30"}, {"2025-01-01", "2025-03-31"}},
      {{"2025-06-01", "2025-06-14"}, {"2025-05-01", "2025-05-14"}},
      {{"2025-03-01", "2025-03-30"}, {"2025-02-01", "2025-02-28"}},
      {{"2025-06-10", "2025-06-16"}, {"2025-06-03", "2025-06-09"}},
      {{"2025-06-05", "2025-06-05"}, {"2025-06-04", "2025-06-04"}},
      {{"2025-06-01", "2025-06-01"}, {"2025-05-01", "2025-05-01"}},
      {{"2025-03-01", "2025-03-31"}, {"2025-02-01", "2025-02-28"}},
      {{"2025-01-01", "2025-01-31"}, {"2024-12-01", "2024-12-31"}},
      {{"2025-03-02", "2025-03-03"}, {"2025-02-28", "2025-03-01"}},
  };
  for (const auto& [range, previous] : cases) {
    EXPECT_EQ(previousRange(range), previous) << range.from << " to " << range.to;
  }
}

TEST(ReportPeriod, PickedEndsAndMonthSteps) {
  const DateRange april{"2025-04-05", "2025-04-20"};
  // The flag says which end was picked: true for the first day, false for the last. A pick that
  // would cross the other end pulls it along, leaving one day, so a range never runs backwards.
  EXPECT_EQ(pickedEnd(true, "2025-04-10", april), (DateRange{"2025-04-10", "2025-04-20"}));
  EXPECT_EQ(pickedEnd(true, "2025-04-25", april), (DateRange{"2025-04-25", "2025-04-25"}));
  EXPECT_EQ(pickedEnd(false, "2025-04-30", april), (DateRange{"2025-04-05", "2025-04-30"}));
  EXPECT_EQ(pickedEnd(false, "2025-04-01", april), (DateRange{"2025-04-01", "2025-04-01"}));

  const std::string today = "2025-05-20";
  const DateRange may = rangeFor(Preset::month, today, {});
  EXPECT_EQ(may, (DateRange{"2025-05-01", "2025-05-20"}));
  const DateRange back = shiftedMonth(may, -1, today);
  EXPECT_EQ(back, (DateRange{"2025-04-01", "2025-04-30"}));
  // Stepping back gave the whole of April, but stepping forward into the current month stops at
  // today again, so the round trip returns the same range.
  EXPECT_EQ(shiftedMonth(back, 1, today), may);
  EXPECT_EQ(shiftedMonth({"2025-01-01", "2025-01-31"}, -1, today), (DateRange{"2024-12-01", "2024-12-31"}));
  // Forward works up to the month of today + 365 days (2026-05-20).
  DateRange ahead = may;
  int steps = 0;
  // The cap of 30 turns a step that never ends into a failed count instead of a hung test.
  while (mayStepForward(ahead, today) && steps < 30) {
    ahead = shiftedMonth(ahead, 1, today);
    ++steps;
  }
  EXPECT_EQ(steps, 12);
  // Months after the current one are whole, so this one ends on the 31st although the last
  // pickable day is 2026-05-20.
  EXPECT_EQ(ahead, (DateRange{"2026-05-01", "2026-05-31"}));
  EXPECT_EQ(lastPickable("2025-03-31"), "2026-03-31");
  // The limit is 365 days, not a calendar year: across the leap year 2024 it lands on 31 December.
  EXPECT_EQ(lastPickable("2024-01-01"), "2024-12-31");
}

TEST(ReportPeriod, StartingPeriodTakesRouteThenSharedThenDefault) {
  const std::string today = "2025-05-20";
  const ReportPeriod lastMonth{"lastMonth", {"2025-04-01", "2025-04-30"}};
  const ReportPeriod odd{"fortnight", {"2025-05-01", "2025-05-14"}};
  struct Case {
    const char* label;
    PeriodStart start;
    std::optional<ReportPeriod> shared;
    Preset preset;
    DateRange range;
    // Whether the result still carries the shared period, expected only where the screen started
    // from it.
    bool keepsShared;
  };
  const Case cases[] = {
      {"embedded range takes the shared", {"sales", true, PeriodShape::range}, lastMonth, Preset::lastMonth,
       lastMonth.range, true},
      {"unknown preset is custom", {"sales", true, PeriodShape::range}, odd, Preset::custom, odd.range, true},
      {"by route ignores it", {"sales", false, PeriodShape::range}, lastMonth, Preset::month,
       {"2025-05-01", "2025-05-20"}, false},
      {"as-on ignores it", {"stock", true, PeriodShape::asOn}, lastMonth, Preset::month, {"2025-05-01", "2025-05-20"},
       false},
      {"route range wins", {"sales", true, PeriodShape::range, DateRange{"2025-01-01", "2025-01-31"}}, lastMonth,
       Preset::custom, {"2025-01-01", "2025-01-31"}, false},
      {"counter opens today", {"counter", false, PeriodShape::range}, std::nullopt, Preset::today,
       {"2025-05-20", "2025-05-20"}, false},
      {"day book opens today", {"daybook", true, PeriodShape::range}, std::nullopt, Preset::today,
       {"2025-05-20", "2025-05-20"}, false},
  };
  for (const Case& c : cases) {
    // A range in the route wins even over a shared one. The shared period counts only for an
    // embedded report of range shape; otherwise the report's own default applies, today for the
    // counter and day book rows and the current month for the others.
    const StartingPeriod got = startingPeriod(c.start, c.shared, today);
    EXPECT_EQ(got.preset, c.preset) << c.label;
    EXPECT_EQ(got.range, c.range) << c.label;
    EXPECT_EQ(got.shared.has_value(), c.keepsShared) << c.label;
  }
  // Writing follows the same limits as reading: a report opened by route, or one of month shape,
  // leaves the shared period alone.
  EXPECT_TRUE(writesSharedPeriod(true, PeriodShape::range));
  EXPECT_FALSE(writesSharedPeriod(false, PeriodShape::range));
  EXPECT_FALSE(writesSharedPeriod(true, PeriodShape::month));
}

TEST(ReportPeriod, NamesAndFileNames) {
  const auto texts = l10n::lookupAppLocalizations("en");
  const l10n::DateTexts dates("en");
  EXPECT_EQ(periodName(*texts, dates, PeriodShape::range, {"2024-04-01", "2024-04-30"}), "01/04/2024 to 30/04/2024");
  EXPECT_EQ(periodName(*texts, dates, PeriodShape::range, {"2024-04-01", "2024-04-01"}), "01/04/2024");
  // An as-on name shows only the range's last day; the first, 1 May, is dropped.
  EXPECT_EQ(periodName(*texts, dates, PeriodShape::asOn, {"2025-05-01", "2025-05-20"},
                       l10n::ReportscreenTestsTexts::of(*texts).godownShop()),
            "As on 20/05/2025 · Main Godown");
  EXPECT_EQ(periodName(*texts, dates, PeriodShape::month, {"2025-02-01", "2025-02-28"}), "February 2025");
  const l10n::DateTexts hindi("hi");
  // Pins only the year, in the digits 0 to 9, and leaves the Hindi month name free.
  EXPECT_NE(periodName(*texts, hindi, PeriodShape::month, {"2025-02-01", "2025-02-28"}).find("2025"), std::string::npos);
  EXPECT_EQ(periodLabel("01/04/2025", ""), "01/04/2025");
  EXPECT_EQ(periodLabel("01/04/2025", "Bills only"), "01/04/2025 · Bills only");

  // File names keep the year-first dates, free of the slashes shown on screen, and give a single
  // day once. The flag swaps the stock report's key for `running-low`.
  EXPECT_EQ(fileBase("sales", false, {"2025-04-01", "2025-04-30"}), "sales-2025-04-01-to-2025-04-30");
  EXPECT_EQ(fileBase("daybook", false, {"2025-05-20", "2025-05-20"}), "daybook-2025-05-20");
  EXPECT_EQ(fileBase("stock", true, {"2025-05-01", "2025-05-20"}), "running-low-2025-05-01-to-2025-05-20");
}

}  // namespace
}  // namespace tamvio::features::reportscreen
