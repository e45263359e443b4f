#pragma once
// Exact reading of decimal digit texts: no binary floating point ever comes
// between a typed "0.285" and its integer value.
#include <cstdint>
#include <optional>
#include <string_view>

namespace tamvio::core {

// The digits `whole` "." `fraction` as one integer scaled by 10^decimals,
// the fraction right-padded with zeros ("5" with 2 decimals is 50). The caller
// has checked that both are ASCII digits and short enough to fit.
std::int64_t scaledDecimal(std::string_view whole, std::optional<std::string_view> fraction, int decimals);

}  // namespace tamvio::core
