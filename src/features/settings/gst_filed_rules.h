#pragma once
// What the GST filed page offers, apart from its widgets.
#include <string>
#include <string_view>
#include <vector>

namespace tamvio::features::settings {

inline constexpr int filedMonthCount = 18;

// The months a return may be marked for: the 18 before the month of
// `today` ("yyyy-MM-dd"), newest first, as "yyyy-MM". The current month is
// never offered: its return cannot have been filed yet.
std::vector<std::string> filedMonthChoices(std::string_view today);

// "GSTR-1" for "gstr1", "GSTR-3B" for any other stored type.
std::string returnTypeLabel(std::string_view returnType);

}  // namespace tamvio::features::settings
