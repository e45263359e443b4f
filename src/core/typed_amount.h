#pragma once
// An amount in hundredths (paise, or basis points of a percent) written back
// into a box the way a person types it, so that reading it again with
// Money::parsePaise gives the same value.
#include <cstdint>
#include <string>

namespace tamvio::core {

// The whole part; then, when there are hundredths, "." and their two digits
// with one trailing zero dropped: 12000 "120", 12050 "120.5", 12005 "120.05",
// 5 "0.05". For non-negative values.
std::string typedHundredths(std::int64_t hundredths);

}  // namespace tamvio::core
