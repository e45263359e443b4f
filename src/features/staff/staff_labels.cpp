/*
 * Turns statuses, weekday numbers and month keys into the texts and colours that the staff pages
 * show. Month keys are read in one place, monthOf(), which both the labels and the stepping use,
 * so a key must form a full date once "-01" is added.
 */
#include "features/staff/staff_labels.h"

#include <QtGui/QPalette>

#include <chrono>

#include "core/date_text.h"
#include "l10n/areas/staff.h"
#include "l10n/date_texts.h"

namespace tamvio::features::staff {
namespace {

std::chrono::year_month monthOf(std::string_view monthKey) {
  const auto day = core::DateText::parse(std::string(monthKey) + "-01");
  return day.year() / day.month();
}

}  // namespace

// An unset status equals none of the strings and so ends at the last line.
std::string statusLabel(const l10n::StaffTexts& texts, std::optional<std::string_view> status) {
  if (status == "present") return texts.present();
  if (status == "half_day") return texts.halfDay();
  if (status == "absent") return texts.absent();
  if (status == "leave") return texts.leaveDay();
  return texts.notMarked();
}

QColor statusColor(const QPalette& palette, std::optional<std::string_view> status) {
  if (status == "present") return QColor(0x2E, 0x7D, 0x32);
  if (status == "half_day") return QColor(0xF9, 0xA8, 0x25);
  if (status == "absent") return QColor(0xC6, 0x28, 0x28);
  if (status == "leave") return QColor(0x15, 0x65, 0xC0);
  QColor colour = palette.color(QPalette::Mid);
  colour.setAlpha(255);
  return colour;
}

std::string weekdayName(const l10n::StaffTexts& texts, int isoWeekday) {
  switch (isoWeekday) {
    case 1: return texts.monday();
    case 2: return texts.tuesday();
    case 3: return texts.wednesday();
    case 4: return texts.thursday();
    case 5: return texts.friday();
    case 6: return texts.saturday();
    // Takes 7 and also any number outside 1 to 7.
    default: return texts.sunday();
  }
}

std::string monthLabel(const l10n::DateTexts& dates, std::string_view monthKey) {
  return dates.format(l10n::DatePattern::yearMonth, monthOf(monthKey) / std::chrono::day{1});
}

std::string monthLabel(const l10n::StaffTexts& texts, std::string_view monthKey) {
  return monthLabel(l10n::DateTexts(texts.localeName()), monthKey);
}

// The calendar type carries the year: "2025-01" with -1 gives "2024-12", and "2024-12" with 1
// gives "2025-01", where the zero is put in for months below 10.
std::string shiftMonth(std::string_view monthKey, int months) {
  const std::chrono::year_month shifted = monthOf(monthKey) + std::chrono::months{months};
  const int month = static_cast<int>(static_cast<unsigned>(shifted.month()));
  return std::to_string(static_cast<int>(shifted.year())) + (month < 10 ? "-0" : "-") + std::to_string(month);
}

}  // namespace tamvio::features::staff
