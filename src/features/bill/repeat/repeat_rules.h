#pragma once
// What the repeat bills screen and its schedule dialog decide, without any
// widget: a schedule's one-line text, a template's next date and subtitle,
// the entries of its menu, and the values of the schedule dialog.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/repositories/repeat_bill_row.h"
#include "data/repositories/repeat_owed_date.h"
#include "domain/repeat/repeat_schedule.h"

namespace tamvio::l10n {
class BillRepeatTexts;
}

namespace tamvio::features::repeat {

using domain::repeat::RepeatFrequency;
using domain::repeat::RepeatSchedule;

// The full name of a weekday, 1 (Monday) to 7 (Sunday), in the screen's language.
using WeekdayName = std::function<std::string(int)>;

std::string scheduleLabel(const l10n::BillRepeatTexts& texts, const WeekdayName& weekdayName,
                          const RepeatSchedule& schedule);
// Throws as RepeatSchedule::from does for a row whose schedule is broken.
RepeatSchedule scheduleOf(const data::repositories::RepeatBillRow& row);
// The day before a "yyyy-MM-dd" date.
std::string dayBefore(std::string_view date);
// The next date a bill is due: the first after the last bill made (or from the
// start), within 62 days; none when the schedule has ended.
std::optional<std::string> nextDue(const data::repositories::RepeatBillRow& row);
// The four parts of a tile's second line joined by " · ".
std::string tileSubtitle(const l10n::BillRepeatTexts& texts, const WeekdayName& weekdayName,
                         const data::repositories::RepeatBillRow& row, std::string_view thisDevice);

enum class RepeatAction { edit, toggle, move, remove };
std::vector<RepeatAction> menuActions(const data::repositories::RepeatBillRow& row, std::string_view thisDevice);
std::string_view actionValue(RepeatAction action);
// A menu entry's text; toggling reads by whether the template is active.
std::string actionText(const l10n::BillRepeatTexts& texts, RepeatAction action, bool active);

// One template's tile as the list shows it.
struct RepeatTile {
  std::string id;
  std::size_t position = 0;  // its place in the list, which names the tile
  std::string party;
  std::string subtitle;
  std::optional<std::string> total;  // none when it cannot be worked out
  std::string owed;                  // the dates this counter was refused and still owes; empty: none
  bool mayChange = false;            // opens on a tap and has its menu
  std::vector<std::pair<RepeatAction, std::string>> menu;  // only when it may change

  friend bool operator==(const RepeatTile&, const RepeatTile&) = default;
};
// A template's total, none where it cannot be worked out.
using TemplateTotal = std::function<std::optional<std::string>(const data::repositories::RepeatBillRow&)>;
// The tiles in the list's order; a schedule that cannot be read says it has
// ended. Each tile lists the owed dates of its template, oldest first.
std::vector<RepeatTile> repeatTiles(const l10n::BillRepeatTexts& texts, const WeekdayName& weekdayName,
                                    const std::vector<data::repositories::RepeatBillRow>& rows,
                                    std::string_view thisDevice, bool mayChange, const TemplateTotal& totalOf,
                                    const std::vector<data::repositories::RepeatOwedDate>& owed = {});

// The values the schedule dialog shows and changes.
struct ScheduleChoice {
  RepeatFrequency frequency = RepeatFrequency::monthly;
  int weekday = 1;
  int monthDay = 1;  // 0: the last day of the month
  std::string start;
  std::optional<std::string> end;

  // Each value from the given schedule, else its default for `today`: monthly,
  // today's weekday, today's day of the month kept within 1 to 28, starting today.
  static ScheduleChoice from(const std::optional<RepeatSchedule>& given, std::string_view today);
  // A picked end date, raised to the start when it is earlier.
  void pickEnd(std::string date);
  // The schedule saved; an end before the start (a start picked after it) is
  // raised to the start, so that the template can still make bills.
  RepeatSchedule schedule() const;

  friend bool operator==(const ScheduleChoice&, const ScheduleChoice&) = default;
};

}  // namespace tamvio::features::repeat
