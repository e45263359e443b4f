// The rules of the repeat bills screen and of its schedule dialog.
#include <gtest/gtest.h>

#include "core/date_text.h"
#include "features/bill/repeat/repeat_rules.h"
#include "l10n/app_localizations.h"

namespace tamvio::features::repeat {
namespace {

using data::repositories::RepeatBillRow;

const auto englishTexts = l10n::localizationsFor("en");
// Days count from 1 for Monday to 7 for Sunday, hence the minus one: 3 gives Wednesday. A 0 or an
// 8 would read outside the array, so callers must stay within that range.
const WeekdayName englishDays = [](int day) {
  static const char* names[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
  return std::string(names[day - 1]);
};

// Builds an active template with id t1, made by the device "here". A weekly one passes a weekday
// and leaves the month day empty, a monthly one the other way round. What is not set, such as
// lastMade, made and makerPrefix, keeps its default, and the tests then change single fields of
// their copy.
RepeatBillRow templateRow(std::string frequency, std::optional<std::int64_t> weekday,
                          std::optional<std::int64_t> monthDay, std::string start,
                          std::optional<std::string> end = std::nullopt) {
  RepeatBillRow row;
  row.repeatBill.id = "t1";
  row.repeatBill.frequency = std::move(frequency);
  row.repeatBill.weekday = weekday;
  row.repeatBill.monthDay = monthDay;
  row.repeatBill.startOn = std::move(start);
  row.repeatBill.endOn = std::move(end);
  row.repeatBill.active = true;
  row.repeatBill.makerDeviceId = "here";
  row.partyName = "Asha Stores";
  return row;
}

TEST(RepeatRules, ScheduleLabels) {
  struct Case {
    RepeatBillRow row;
    std::string label;
  };
  // Month day 0 stands for the last day of the month, and weekdays use the same 1 to 7 as
  // englishDays. Each row goes through scheduleOf first, so the reading of the frequency text is
  // tested along with the label.
  const std::vector<Case> cases{
      {templateRow("monthly", std::nullopt, 0, "2025-01-01"), "Last day of every month"},
      {templateRow("monthly", std::nullopt, 15, "2025-01-01"), "Every month, day 15"},
      {templateRow("weekly", 3, std::nullopt, "2025-01-01"), "Every Wednesday"},
      {templateRow("weekly", 7, std::nullopt, "2025-01-01"), "Every Sunday"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scheduleLabel(*englishTexts, englishDays, scheduleOf(c.row)), c.label) << c.label;
  }
}

TEST(RepeatRules, DatesShownAndTheDayBefore) {
  EXPECT_EQ(core::DateText::shown("2025-04-01"), "01/04/2025");
  // Crossing the first of a month needs the real calendar: 2025 gives 28 February, the leap year
  // 2024 gives the 29th, and 1 January steps back into the year before.
  EXPECT_EQ(dayBefore("2025-03-01"), "2025-02-28");
  EXPECT_EQ(dayBefore("2024-03-01"), "2024-02-29");
  EXPECT_EQ(dayBefore("2025-01-01"), "2024-12-31");
}

TEST(RepeatRules, TheSubtitleOfATile) {
  struct Case {
    const char* what;
    RepeatBillRow row;
    std::string subtitle;
  };
  // The start, 10 April, is already past that month's day 5, so the first bill falls on
  // 05/05/2025.
  RepeatBillRow fresh = templateRow("monthly", std::nullopt, 5, "2025-04-10");
  // Every date up to the end made: ended; paused: Paused whatever the dates.
  RepeatBillRow ended = templateRow("weekly", 1, std::nullopt, "2025-03-03", "2025-03-17");
  // The Mondays from 3 to 17 March 2025 are the 3rd, 10th and 17th: three bills, and the next
  // Monday, the 24th, lies past the end.
  ended.lastMade = "2025-03-17";
  ended.made = 3;
  RepeatBillRow paused = ended;
  paused.repeatBill.active = false;
  RepeatBillRow once = fresh;
  // A bill made on 5 May moves the next one to 5 June. The maker differs from the "here" passed to
  // tileSubtitle, so the text names the counter by its prefix, or says only another counter once
  // the prefix is reset.
  once.lastMade = "2025-05-05";
  once.made = 1;
  once.repeatBill.makerDeviceId = "elsewhere";
  once.makerPrefix = "INV-B";
  RepeatBillRow unnamed = once;
  unnamed.makerPrefix.reset();
  const std::vector<Case> cases{
      {"no bill yet", fresh, "Every month, day 5 · next bill 05/05/2025 · no bills yet · Made on this counter"},
      {"ended", ended, "Every Monday · ended · 3 bills made · Made on this counter"},
      {"paused", paused, "Every Monday · Paused · 3 bills made · Made on this counter"},
      {"other counter", once, "Every month, day 5 · next bill 05/06/2025 · 1 bill made · Made on counter INV-B"},
      {"counter without series", unnamed,
       "Every month, day 5 · next bill 05/06/2025 · 1 bill made · Made on another counter"},
  };
  for (const Case& c : cases) EXPECT_EQ(tileSubtitle(*englishTexts, englishDays, c.row, "here"), c.subtitle) << c.what;
}

TEST(RepeatRules, MenuEntriesOfATemplate) {
  RepeatBillRow row = templateRow("monthly", std::nullopt, 5, "2025-04-10");
  // The vectors are compared whole, so order counts as well. Both calls ask about the same row;
  // only the asking device differs, and move is offered just where it is not the maker.
  EXPECT_EQ(menuActions(row, "here"), (std::vector<RepeatAction>{RepeatAction::edit, RepeatAction::toggle,
                                                                 RepeatAction::remove}));
  EXPECT_EQ(menuActions(row, "elsewhere"), (std::vector<RepeatAction>{RepeatAction::edit, RepeatAction::toggle,
                                                                      RepeatAction::move, RepeatAction::remove}));
}

// The tiles in the list's order, each named by its place; a schedule that
// cannot be read reads as ended; the menu only for a user who may change them.
TEST(RepeatRules, TilesOfTheList) {
  RepeatBillRow first = templateRow("monthly", std::nullopt, 5, "2025-04-10");
  // A yearly frequency with neither weekday nor month day gives no readable schedule. The row is
  // paused as well, yet the subtitle expected below is the bare word ended, while its menu still
  // offers Resume.
  RepeatBillRow broken = templateRow("yearly", std::nullopt, std::nullopt, "2025-04-10");
  broken.repeatBill.id = "t2";
  broken.repeatBill.active = false;
  broken.repeatBill.makerDeviceId = "elsewhere";
  // Answers for t1 alone, so the second tile shows that a missing total is passed on as none
  // instead of becoming an empty text.
  const TemplateTotal totals = [](const RepeatBillRow& row) {
    return row.repeatBill.id == "t1" ? std::optional<std::string>("₹500.00") : std::nullopt;
  };
  const auto tiles = repeatTiles(*englishTexts, englishDays, {first, broken}, "here", true, totals);
  ASSERT_EQ(tiles.size(), 2u);
  EXPECT_EQ(tiles[0].id, "t1");
  EXPECT_EQ(tiles[0].position, 0u);
  EXPECT_EQ(tiles[0].total, std::optional<std::string>("₹500.00"));
  EXPECT_EQ(tiles[0].subtitle, tileSubtitle(*englishTexts, englishDays, first, "here"));
  using Entries = std::vector<std::pair<RepeatAction, std::string>>;
  EXPECT_EQ(tiles[0].menu,
            (Entries{{RepeatAction::edit, "Edit"}, {RepeatAction::toggle, "Pause"}, {RepeatAction::remove, "Delete"}}));
  EXPECT_EQ(tiles[1].position, 1u);
  EXPECT_EQ(tiles[1].subtitle, "ended");
  EXPECT_EQ(tiles[1].total, std::nullopt);
  EXPECT_EQ(tiles[1].menu, (Entries{{RepeatAction::edit, "Edit"},
                                    {RepeatAction::toggle, "Resume"},
                                    {RepeatAction::move, "Make them on this counter"},
                                    {RepeatAction::remove, "Delete"}}));

  const auto shown = repeatTiles(*englishTexts, englishDays, {first}, "here", false, totals);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_FALSE(shown[0].mayChange);
  EXPECT_TRUE(shown[0].menu.empty());
}

// The dates a template was refused show on its own tile, oldest first, and
// on no other; a paused template still owes them.
TEST(RepeatRules, ATileListsTheDatesItsTemplateStillOwes) {
  RepeatBillRow rent = templateRow("monthly", std::nullopt, 5, "2025-04-10");
  RepeatBillRow milk = templateRow("weekly", 1, std::nullopt, "2025-04-10");
  milk.repeatBill.id = "t2";
  milk.repeatBill.active = false;
  RepeatBillRow fees = templateRow("monthly", std::nullopt, 1, "2025-04-10");
  fees.repeatBill.id = "t3";
  const TemplateTotal none = [](const RepeatBillRow&) { return std::nullopt; };
  // The two dates of t2 come newest first with a date of t1 between them, so each tile must pick
  // its own by template id and sort them. Nothing is owed by t3, which leaves its text empty.
  const std::vector<data::repositories::RepeatOwedDate> owed{
      {"t2", "Meena Dairy", "2025-05-12"}, {"t1", "Asha Stores", "2025-05-05"}, {"t2", "Meena Dairy", "2025-04-14"}};
  const auto tiles = repeatTiles(*englishTexts, englishDays, {rent, milk, fees}, "here", false, none, owed);
  ASSERT_EQ(tiles.size(), 3u);
  EXPECT_EQ(tiles[0].owed, "Not made: 05/05/2025");
  EXPECT_EQ(tiles[1].owed, "Not made: 14/04/2025, 12/05/2025");
  EXPECT_EQ(tiles[2].owed, "");
}

TEST(RepeatRules, ScheduleDialogValues) {
  struct Case {
    const char* what;
    std::optional<RepeatSchedule> given;
    std::string today;
    ScheduleChoice expected;
  };
  const RepeatSchedule weekly{.frequency = RepeatFrequency::weekly, .weekday = 2, .monthDay = std::nullopt,
                              .startOn = "2025-02-04", .endOn = "2025-06-30"};
  const RepeatSchedule monthly{.frequency = RepeatFrequency::monthly, .weekday = std::nullopt, .monthDay = 0,
                               .startOn = "2025-02-01", .endOn = std::nullopt};
  // A new schedule takes weekday and month day from today, with the day held to 28, which every
  // month has: 30 becomes 28, 12 stays 12. A given schedule keeps its own values and takes from
  // today only the one it lacks, so a switch of frequency finds a value ready.
  const std::vector<Case> cases{
      // 2025-01-30 is a Thursday.
      {"new, late in the month", std::nullopt, "2025-01-30",
       {.frequency = RepeatFrequency::monthly, .weekday = 4, .monthDay = 28, .start = "2025-01-30", .end = std::nullopt}},
      {"new, early in the month", std::nullopt, "2025-01-12",
       {.frequency = RepeatFrequency::monthly, .weekday = 7, .monthDay = 12, .start = "2025-01-12", .end = std::nullopt}},
      {"weekly keeps today's month day", weekly, "2025-01-12",
       {.frequency = RepeatFrequency::weekly, .weekday = 2, .monthDay = 12, .start = "2025-02-04", .end = "2025-06-30"}},
      {"monthly keeps today's weekday", monthly, "2025-01-30",
       {.frequency = RepeatFrequency::monthly, .weekday = 4, .monthDay = 0, .start = "2025-02-01", .end = std::nullopt}},
  };
  for (const Case& c : cases) EXPECT_EQ(ScheduleChoice::from(c.given, c.today), c.expected) << c.what;
}

TEST(RepeatRules, AnEndBeforeTheStartIsRaisedToIt) {
  // 10 March 2025 is a Monday, so the choice starts with month day 10 and weekday 1, both read at
  // the end of the test.
  ScheduleChoice choice = ScheduleChoice::from(std::nullopt, "2025-03-10");
  choice.pickEnd("2025-03-01");
  EXPECT_EQ(choice.end, "2025-03-10");
  choice.pickEnd("2025-04-01");
  EXPECT_EQ(choice.end, "2025-04-01");
  // A start picked after the end leaves both as picked on the screen...
  choice.start = "2025-05-01";
  EXPECT_EQ(choice.end, "2025-04-01");
  // ...but the schedule saved can still make bills.
  const RepeatSchedule saved = choice.schedule();
  EXPECT_EQ(saved.startOn, "2025-05-01");
  EXPECT_EQ(saved.endOn, "2025-05-01");
  EXPECT_EQ(saved.monthDay, 10);
  EXPECT_EQ(saved.weekday, std::nullopt);
  // The choice holds both days all the time, and schedule() hands over only the one its frequency
  // uses, leaving the other empty.
  choice.frequency = RepeatFrequency::weekly;
  EXPECT_EQ(choice.schedule().weekday, 1);
  EXPECT_EQ(choice.schedule().monthDay, std::nullopt);
}

}  // namespace
}  // namespace tamvio::features::repeat
