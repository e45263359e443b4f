#pragma once
// Calendar dates as the system stores them: "yyyy-MM-dd" texts (business
// dates, expiry and schedule dates), read into and written from calendar
// values for rules that count days or months. Reading accepts exactly that
// form and only real dates.
#include <chrono>
#include <string>
#include <string_view>

namespace tamvio::core {

struct DateText {
  // The calendar date of a "yyyy-MM-dd" text; FormatError for any other text
  // or a day that does not exist (2025-02-29).
  static std::chrono::year_month_day parse(std::string_view text);
  // The "yyyy-MM-dd" text of a valid date of the years 0 to 9999.
  static std::string of(std::chrono::year_month_day date);
  // A stored date as screens and printed documents show it, day/month/year
  // ("2024-04-01" gives "01/04/2024"): the dash-separated parts reversed and
  // joined by "/", so a partial text ("2024-04") shows as "04/2024".
  static std::string shown(std::string_view text);
};

}  // namespace tamvio::core
