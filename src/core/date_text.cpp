/*
 * Converts between calendar dates and yyyy-MM-dd text, and reorders such text for display. Reading
 * is strict and throws on anything else, while shown accepts any text and checks nothing.
 */
#include "core/date_text.h"

#include <cstdio>
#include <vector>

#include "core/domain_error.h"

namespace tamvio::core {

std::chrono::year_month_day DateText::parse(std::string_view text) {
  // Gives -1 at the first character that is not a digit. It does not check the length, so the size
  // test below must come before its first call.
  const auto digits = [&](std::size_t from, std::size_t count) {
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
      if (text[i] < '0' || text[i] > '9') return -1;
      value = value * 10 + (text[i] - '0');
    }
    return value;
  };
  if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
    const int year = digits(0, 4), month = digits(5, 2), day = digits(8, 2);
    if (year >= 0 && month >= 0 && day >= 0) {
      const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(unsigned(month)),
                                             std::chrono::day(unsigned(day))};
      // Refuses well-formed text that names no real day, such as 2023-02-29.
      if (date.ok()) return date;
    }
  }
  throw FormatError("Invalid date format: " + std::string(text));
}

std::string DateText::of(std::chrono::year_month_day date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(date.year()), unsigned(date.month()),
                unsigned(date.day()));
  return text;
}

// Reverses the parts between dashes: 2024-04-01 becomes 01/04/2024. Text without a dash comes back
// unchanged, and empty text stays empty.
std::string DateText::shown(std::string_view text) {
  std::vector<std::string_view> parts;
  for (std::size_t at = 0;;) {
    const std::size_t dash = text.find('-', at);
    parts.push_back(text.substr(at, dash == std::string_view::npos ? std::string_view::npos : dash - at));
    if (dash == std::string_view::npos) break;
    at = dash + 1;
  }
  std::string shown;
  for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
    if (part != parts.rbegin()) shown += "/";
    shown += *part;
  }
  return shown;
}

}  // namespace tamvio::core
