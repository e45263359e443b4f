#pragma once
// The labels of the staff pages: the text and colour of an attendance
// status, the name of a weekday, the name of a month and the stepping of
// month keys ("yyyy-MM"). Statuses are "present", "half_day", "absent" and
// "leave", always in that order; anything else (none included) is not marked.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <QtGui/QColor>

class QPalette;

namespace tamvio::l10n {
class StaffTexts;
class DateTexts;
}  // namespace tamvio::l10n

namespace tamvio::features::staff {

inline constexpr std::array<std::string_view, 4> kStatuses{"present", "half_day", "absent", "leave"};

std::string statusLabel(const l10n::StaffTexts& texts, std::optional<std::string_view> status);
// Opaque; not marked: the palette's outline-variant colour (its Mid role).
QColor statusColor(const QPalette& palette, std::optional<std::string_view> status);
// 1 Monday to 7 Sunday.
std::string weekdayName(const l10n::StaffTexts& texts, int isoWeekday);
// "March 2025" in the language of the dates ("yMMMM" of the month's first day).
std::string monthLabel(const l10n::DateTexts& dates, std::string_view monthKey);
std::string monthLabel(const l10n::StaffTexts& texts, std::string_view monthKey);
// The month key that many months away; years roll over both ways.
std::string shiftMonth(std::string_view monthKey, int months);

}  // namespace tamvio::features::staff
