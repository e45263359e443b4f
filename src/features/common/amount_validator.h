#pragma once
// The check of a required amount field (money moved, an expense, an opening
// balance typed in): nothing when the text reads as an amount above zero,
// else the text to show under the field. No Qt, so the money screens and the
// expense sheet share one rule.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tamvio::l10n {
class DisplayTexts;
}

namespace tamvio::features {

// "Enter an amount like 120 or 120.50" unless the text is an amount above zero.
std::optional<std::string> amountValidator(const l10n::DisplayTexts& texts, std::string_view typed);
// The paise of a text that passes the check; none for any other.
std::optional<std::int64_t> amountPaise(std::string_view typed);

}  // namespace tamvio::features
