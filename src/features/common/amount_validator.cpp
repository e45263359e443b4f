#include "features/common/amount_validator.h"

#include "display/form_checks.h"

namespace tamvio::features {

std::optional<std::string> amountValidator(const l10n::DisplayTexts& texts, std::string_view typed) {
  return display::amountText(texts, typed, false);
}

}  // namespace tamvio::features
