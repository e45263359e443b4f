/*
 * Converts between a typed month and the stored date text, one function for each direction: "3/25"
 * becomes "2025-03-01", or "2025-03-31" with the end flag, and both show as "03/25".
 */
#include "domain/billing/line_month.h"

#include <chrono>
#include <cstdio>

#include "core/regex.h"
#include "core/text.h"

namespace tamvio::domain::billing {

std::optional<std::string> LineMonth::parse(std::string_view typed, bool end) {
  // The whole text must match, so a three-digit year fails both alternatives.
  static const core::Regex shape = core::Regex::whole(R"((\d{1,2})\s*[/.-]\s*(\d{2}|\d{4}))");
  const std::string text = core::trim(typed);
  const auto groups = shape.match(text);
  if (!groups) return std::nullopt;
  const int month = std::stoi(std::string(*(*groups)[1]));
  // Checked before the calendar type is built, as the last day of an invalid month is unspecified.
  if (month < 1 || month > 12) return std::nullopt;
  const std::string_view yearDigits = *(*groups)[2];
  const int year = yearDigits.size() == 2 ? 2000 + std::stoi(std::string(yearDigits)) : std::stoi(std::string(yearDigits));
  // The calendar supplies leap years: "2/24" with the end flag gives 29 February.
  const std::chrono::year_month_day_last last{std::chrono::year(year) / std::chrono::month(unsigned(month)) /
                                              std::chrono::last};
  const unsigned day = end ? unsigned(last.day()) : 1u;
  char out[16];
  std::snprintf(out, sizeof out, "%04d-%02d-%02u", year, month, day);
  return std::string(out);
}

std::string LineMonth::show(std::optional<std::string_view> date) {
  // Seven characters cover "yyyy-MM", the furthest that is read, and keep both substr calls in
  // range.
  if (!date || date->size() < 7) return "";
  return std::string(date->substr(5, 2)) + "/" + std::string(date->substr(2, 2));
}

}  // namespace tamvio::domain::billing
