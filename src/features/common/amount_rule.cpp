/*
 * Takes the message from the shared display check and the value from the money parser.
 */
#include "features/common/amount_rule.h"

#include "core/money.h"
#include "display/form_checks.h"

namespace tamvio::features {

std::optional<std::string> amountError(const l10n::DisplayTexts& texts, std::string_view text) {
  return display::amountText(texts, text);
}

std::optional<std::int64_t> amountPaise(std::string_view text) {
  const auto paise = core::Money::parsePaise(text);
  // Unreadable text and zero both give none, so "0" never counts as an amount.
  if (!paise || *paise <= 0) return std::nullopt;
  return paise;
}

}  // namespace tamvio::features
