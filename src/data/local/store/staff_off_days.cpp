/*
 * Reads a staff member's weekly off days from their stored columns and turns a set of days back
 * into text.
 */
#include "data/local/store/staff_off_days.h"

#include <algorithm>

#include "core/text.h"

namespace tamvio::data::local {

namespace {

// A piece of the list as a weekday, white space around it ignored.
std::optional<int> weekday(std::string_view piece) {
  std::string text = core::trim(piece);
  std::string_view digits = text;
  // A leading plus is accepted, so " +3 " reads as 3.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  const std::optional<std::int64_t> value = core::parseWholeNumber(digits);
  if (!value || *value < 1 || *value > 7) return std::nullopt;
  return static_cast<int>(*value);
}

}  // namespace

std::vector<int> offDaysFrom(const std::optional<std::string>& weeklyOffs, const std::optional<std::int64_t>& weeklyOff) {
  std::vector<int> days;
  // A text that yields no day still hides the older single number: only NULL falls back to it.
  if (!weeklyOffs) {
    if (weeklyOff) days.push_back(static_cast<int>(*weeklyOff));
    return days;
  }
  std::string_view rest = *weeklyOffs;
  while (true) {
    const std::size_t comma = rest.find(',');
    if (const std::optional<int> day = weekday(rest.substr(0, comma))) {
      if (std::find(days.begin(), days.end(), *day) == days.end()) days.push_back(*day);
    }
    // Tested after the piece is read, so the last one, which no comma follows, counts too:
    // "3,1,9,3" gives 3, 1.
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return days;
}

std::optional<std::string> offDaysText(std::span<const int> days) {
  if (days.empty()) return std::nullopt;
  std::vector<int> sorted(days.begin(), days.end());
  std::sort(sorted.begin(), sorted.end());
  // unique drops only neighbours, hence the sort first: 3, 1, 3 becomes "1,3".
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  std::string text;
  for (const int day : sorted) {
    if (!text.empty()) text += ',';
    text += std::to_string(day);
  }
  return text;
}

}  // namespace tamvio::data::local
