#pragma once
// The days the close-the-year page offers: financial years run from April to
// March. Days are "yyyy-MM-dd" texts; both throw core::DateText's FormatError
// for a text that is not a real day of that form.
#include <string>
#include <string_view>

namespace tamvio::features::settings {

// The last day of the last financial year finished before the day: the
// day's year when its month is April or later, else the year before, then
// "-03-31" (2024-04-01 gives 2024-03-31, 2024-03-31 gives 2023-03-31).
std::string lastYearEnd(std::string_view day);

// The first day of the year that ends on the day: the day after the same
// calendar day a year earlier, a day past the month's end carried into the
// next month (2024-03-31 gives 2023-04-01, 2024-02-29 gives 2023-03-02).
std::string yearStart(std::string_view day);

}  // namespace tamvio::features::settings
