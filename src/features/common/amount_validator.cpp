/*
 * Pairs the display check's message with a parsed value for the same text.
 */
#include "features/common/amount_validator.h"

#include "core/money.h"
#include "display/form_checks.h"

namespace tamvio::features {

std::optional<std::string> amountValidator(const l10n::DisplayTexts& texts, std::string_view typed) {
  return display::amountText(texts, typed, false);
}

std::optional<std::int64_t> amountPaise(std::string_view typed) {
  const auto paise = core::Money::parsePaise(typed);
  // The value is tested after parsing, so "0.00" is refused though it reads well.
  if (!paise || *paise <= 0) return std::nullopt;
  return paise;
}

}  // namespace tamvio::features
