#pragma once
// The check of a required amount field, without Qt: the message to show
// under the field, or nothing when the text reads as an amount above zero.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tamvio::l10n {
class DisplayTexts;
}

namespace tamvio::features {

// "Enter an amount like 120 or 120.50" for an empty text, a text that is not
// an amount, and zero.
std::optional<std::string> amountError(const l10n::DisplayTexts& texts, std::string_view text);
// The paise of a text that passes amountError.
std::optional<std::int64_t> amountPaise(std::string_view text);

}  // namespace tamvio::features
