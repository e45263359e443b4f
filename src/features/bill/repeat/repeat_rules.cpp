/*
 * Works out what each tile says and offers, and holds the rules of a schedule being chosen,
 * without touching widgets or the repository. repeatTiles() joins the parts for the list: the
 * subtitle from the schedule and next date, the owed dates, the total from a callback and the
 * menu. ScheduleChoice goes the other way, from an optional schedule to editable values and back
 * through schedule(). Dates travel as text and are compared and sorted as text, which needs a form
 * whose text order is the date order.
 */
#include "features/bill/repeat/repeat_rules.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <map>

#include "core/date_text.h"
#include "l10n/areas/bill_repeat.h"

namespace tamvio::features::repeat {
namespace {

std::optional<int> repeatNarrowed(const std::optional<std::int64_t>& value) {
  return value ? std::optional<int>(static_cast<int>(*value)) : std::nullopt;
}

// As a count of days, a date can be moved by whole days across month and year ends.
std::chrono::sys_days repeatDayOf(std::string_view date) { return std::chrono::sys_days{core::DateText::parse(std::string(date))}; }

}  // namespace

// For a monthly schedule, day 0 or no day means the last day of the month, and 15 gives the text
// for the 15th. A weekly one without a weekday falls back to 1, Monday in the ISO numbering that
// ScheduleChoice::from() uses.
std::string scheduleLabel(const l10n::BillRepeatTexts& texts, const WeekdayName& weekdayName,
                          const RepeatSchedule& schedule) {
  if (schedule.frequency == RepeatFrequency::weekly) return texts.scheduleWeekly(weekdayName(schedule.weekday.value_or(1)));
  const int day = schedule.monthDay.value_or(0);
  return day == 0 ? texts.scheduleLastDay() : texts.scheduleMonthly(day);
}

RepeatSchedule scheduleOf(const data::repositories::RepeatBillRow& row) {
  const auto& bill = row.repeatBill;
  return RepeatSchedule::from(bill.frequency, repeatNarrowed(bill.weekday), repeatNarrowed(bill.monthDay), bill.startOn, bill.endOn);
}

// For 1 March 2024 this gives 29 February 2024.
std::string dayBefore(std::string_view date) {
  return core::DateText::of(std::chrono::year_month_day{repeatDayOf(date) - std::chrono::days{1}});
}

// The search starts after the last bill made. With none made it starts after the day before
// startOn, so that the start day itself can be the first date: a start on 10 June searches from 9
// June. An empty result is shown as ended.
std::optional<std::string> nextDue(const data::repositories::RepeatBillRow& row) {
  const std::string after = row.lastMade ? *row.lastMade : dayBefore(row.repeatBill.startOn);
  return scheduleOf(row).next(after);
}

// Joins schedule, state, number made and maker. A paused template skips the next date, but its
// schedule is still read for the label, so an unreadable one throws here even when paused;
// repeatTiles() catches that.
std::string tileSubtitle(const l10n::BillRepeatTexts& texts, const WeekdayName& weekdayName,
                         const data::repositories::RepeatBillRow& row, std::string_view thisDevice) {
  std::string when;
  if (!row.repeatBill.active) {
    when = texts.repeatPaused();
  } else {
    const auto next = nextDue(row);
    when = next ? texts.nextBillOn(core::DateText::shown(*next)) : texts.repeatEnded();
  }
  std::string maker;
  // This device is tested first, so its own prefix is not shown; the text without a prefix is for
  // a maker whose prefix is unknown.
  if (row.repeatBill.makerDeviceId == thisDevice) {
    maker = texts.madeOnThisCounter();
  } else {
    maker = row.makerPrefix ? texts.madeOnCounter(*row.makerPrefix) : texts.madeOnOtherCounter();
  }
  const std::string dot = " \u00b7 ";
  return scheduleLabel(texts, weekdayName, scheduleOf(row)) + dot + when + dot +
         texts.billsMadeCount(static_cast<int>(row.made)) + dot + maker;
}

// The order here is the order in the menu. A template already made on this device gets three
// entries; any other gets four, with the move just before the removal.
std::vector<RepeatAction> menuActions(const data::repositories::RepeatBillRow& row, std::string_view thisDevice) {
  std::vector<RepeatAction> actions{RepeatAction::edit, RepeatAction::toggle};
  if (row.repeatBill.makerDeviceId != thisDevice) actions.push_back(RepeatAction::move);
  actions.push_back(RepeatAction::remove);
  return actions;
}

// These strings end up in the object names and data of the menu entries. Note that remove gives
// "delete".
std::string_view actionValue(RepeatAction action) {
  switch (action) {
    case RepeatAction::edit: return "edit";
    case RepeatAction::toggle: return "toggle";
    case RepeatAction::move: return "move";
    case RepeatAction::remove: return "delete";
  }
  return "";
}

// The toggle names what a click will do, not the present state: an active template offers to
// pause.
std::string actionText(const l10n::BillRepeatTexts& texts, RepeatAction action, bool active) {
  switch (action) {
    case RepeatAction::edit: return texts.edit();
    case RepeatAction::toggle: return active ? texts.pauseRepeat() : texts.resumeRepeat();
    case RepeatAction::move: return texts.makeOnThisCounter();
    case RepeatAction::remove: return texts.delete_();
  }
  return {};
}

// Gives one tile per row in the order of the rows, with positions counted from 0. Owed dates of a
// template that is not among the rows are passed over.
std::vector<RepeatTile> repeatTiles(const l10n::BillRepeatTexts& texts, const WeekdayName& weekdayName,
                                    const std::vector<data::repositories::RepeatBillRow>& rows,
                                    std::string_view thisDevice, bool mayChange, const TemplateTotal& totalOf,
                                    const std::vector<data::repositories::RepeatOwedDate>& owed) {
  std::map<std::string, std::vector<std::string>> owedOf;
  for (const auto& date : owed) owedOf[date.templateId].push_back(date.date);
  std::vector<RepeatTile> tiles;
  tiles.reserve(rows.size());
  for (const auto& row : rows) {
    RepeatTile tile{.id = row.repeatBill.id,
                    .position = tiles.size(),
                    .party = row.partyName,
                    .subtitle = {},
                    .total = totalOf(row),
                    .owed = {},
                    .mayChange = mayChange,
                    .menu = {}};
    // Caught per row, so one unreadable schedule costs that tile its subtitle and not the whole
    // list. totalOf() was called outside this block, so what it throws reaches the caller.
    try {
      tile.subtitle = tileSubtitle(texts, weekdayName, row, thisDevice);
    } catch (const std::exception&) {
      tile.subtitle = texts.repeatEnded();  // a schedule that cannot be read makes nothing
    }
    if (const auto dates = owedOf.find(row.repeatBill.id); dates != owedOf.end()) {
      std::vector<std::string> days = dates->second;
      // Sorted in the stored form, before shown() turns each day into its display text, which need
      // not sort by date.
      std::sort(days.begin(), days.end());
      std::string shown;
      for (const std::string& day : days) shown += (shown.empty() ? "" : ", ") + core::DateText::shown(day);
      tile.owed = texts.repeatNotMadeOn(shown);
    }
    // Without the right to change, the menu stays empty, and syncTile() hides its button.
    if (mayChange) {
      for (const RepeatAction action : menuActions(row, thisDevice)) {
        tile.menu.emplace_back(action, actionText(texts, action, row.repeatBill.active));
      }
    }
    tiles.push_back(std::move(tile));
  }
  return tiles;
}

// Fills both weekday and monthDay whatever the frequency, so that switching between weekly and
// monthly finds a value ready. With nothing given and today Wednesday 31 January 2024, the choice
// is monthly, weekday 3, day 28, starting today with no end. The cap at 28 picks a day every month
// has; a given day is kept as it is, including 0.
ScheduleChoice ScheduleChoice::from(const std::optional<RepeatSchedule>& given, std::string_view today) {
  const std::chrono::year_month_day day{repeatDayOf(today)};
  const std::chrono::weekday weekday{std::chrono::sys_days{day}};
  ScheduleChoice choice;
  choice.frequency = given ? given->frequency : RepeatFrequency::monthly;
  choice.weekday = given && given->weekday ? *given->weekday : static_cast<int>(weekday.iso_encoding());
  choice.monthDay = given && given->monthDay ? *given->monthDay
                                             : std::min(28, static_cast<int>(static_cast<unsigned>(day.day())));
  choice.start = given ? given->startOn : std::string(today);
  choice.end = given ? given->endOn : std::nullopt;
  return choice;
}

// An end before the start is raised to the start: with a start on 10 June, picking 5 June stores
// 10 June.
void ScheduleChoice::pickEnd(std::string date) { end = date < start ? start : std::move(date); }

// Keeps only the day that fits the frequency and leaves the other empty. The end is held to the
// start once more, because start may have been moved past it after pickEnd().
RepeatSchedule ScheduleChoice::schedule() const {
  const bool weekly = frequency == RepeatFrequency::weekly;
  return RepeatSchedule{.frequency = frequency,
                        .weekday = weekly ? std::optional<int>(weekday) : std::nullopt,
                        .monthDay = weekly ? std::nullopt : std::optional<int>(monthDay),
                        .startOn = start,
                        .endOn = end && *end < start ? std::optional<std::string>(start) : end};
}

}  // namespace tamvio::features::repeat
