#pragma once
// The weekly off days of a staff member, as ISO weekday numbers (1 Monday to
// 7 Sunday), and their stored forms: `weekly_offs` ("1,3,7", NULL for none)
// and the older single `weekly_off`, which counts only while `weekly_offs` is
// NULL. A set keeps the order in which its days first appear.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "data/local/tables/staff_table.h"

namespace tamvio::data::local {

// From the stored columns. A text, when there is one, alone counts: pieces
// that are no whole number from 1 to 7 are dropped, repeats count once. Without
// a text, the single number (unchecked) or nothing.
std::vector<int> offDaysFrom(const std::optional<std::string>& weeklyOffs, const std::optional<std::int64_t>& weeklyOff);

// The `weekly_offs` text of the days: ascending, each once, joined by ","
// without spaces; NULL for no days.
std::optional<std::string> offDaysText(std::span<const int> days);

struct StaffOffDays {
  static std::vector<int> offDays(const StaffMember& staff) { return offDaysFrom(staff.weeklyOffs, staff.weeklyOff); }
};

}  // namespace tamvio::data::local
