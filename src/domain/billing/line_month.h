#pragma once
// The month typed on a bill line for a batch's manufacture or expiry ("3/25",
// "03/2025"), as the date kept in the line's details: the month's first day
// for a manufacture month, its last day for an expiry month.
#include <optional>
#include <string>
#include <string_view>

namespace tamvio::domain::billing {

struct LineMonth {
  // "yyyy-MM-dd", or nothing when the text is not a month and year.
  static std::optional<std::string> parse(std::string_view typed, bool end = false);
  // "MM/YY" of a stored date, or the empty text.
  static std::string show(std::optional<std::string_view> date);
};

}  // namespace tamvio::domain::billing
