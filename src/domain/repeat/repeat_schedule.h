#pragma once
// When a repeat bill falls due: every week on a weekday (1 Monday to 7
// Sunday) or every month on a day (1 to 28, or 0 for the month's last day),
// from a start date and up to an optional end date. Dates are "yyyy-MM-dd"
// calendar days; time zones play no part.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/enum_codes.h"

namespace tamvio::domain::repeat {

enum class RepeatFrequency { weekly, monthly };

// Stored in repeat_bills.frequency: a stored format, never change them.
inline constexpr core::EnumCodes<RepeatFrequency, 2> repeatFrequencyCodes{{"weekly", "monthly"}};

struct RepeatSchedule {
  RepeatFrequency frequency = RepeatFrequency::monthly;
  std::optional<int> weekday;   // weekly only
  std::optional<int> monthDay;  // monthly only
  std::string startOn;
  std::optional<std::string> endOn;

  // Weekly with the weekday when the frequency is "weekly", else monthly with
  // the month day. std::invalid_argument when the value the frequency needs
  // is missing or out of range (a weekday outside 1..7, a month day outside
  // 0..28); core::FormatError when a date is not a date text.
  static RepeatSchedule from(std::string_view frequency, std::optional<int> weekday, std::optional<int> monthDay,
                             std::string startOn, std::optional<std::string> endOn);

  // The due dates, ascending, on or after the start, on or before until and
  // the end date, and strictly after `after` when it is given. Throws
  // core::FormatError for a date that is not a date text.
  std::vector<std::string> dueDates(const std::optional<std::string>& after, std::string_view until) const;
  // The first due date strictly after `after` and at most 62 days after it.
  std::optional<std::string> next(std::string_view after) const;

  friend bool operator==(const RepeatSchedule&, const RepeatSchedule&) = default;
};

}  // namespace tamvio::domain::repeat
