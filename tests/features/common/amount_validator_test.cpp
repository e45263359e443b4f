// The required amount check of the money dialogs and the expense sheet.
#include <gtest/gtest.h>

#include "features/common/amount_validator.h"
#include "l10n/app_localizations.h"
#include "l10n/areas/display.h"

namespace tamvio::features {
namespace {

// Feeds typed texts to the amount check under the English wording and expects no error for the
// passing ones and one fixed message for the others.
TEST(AmountValidator, OnlyAnAmountAboveZeroPasses) {
  const auto english = l10n::lookupAppLocalizations("en");
  const l10n::DisplayTexts& texts = *english;
  const std::string refused = "Enter an amount like 120 or 120.50";
  // A rupee sign, a grouping comma and outer spaces are tolerated, as in " ₹ 99 ", while 1.234 is
  // refused for its third decimal and 0.00 for not being above zero.
  const struct {
    const char* typed;
    bool passes;
  } cases[] = {
      {"120", true},     {"120.50", true}, {"1,250.5", true}, {" ₹ 99 ", true}, {"0.01", true},
      {"", false},       {"   ", false},  {"0", false},      {"0.00", false},  {"-5", false},
      {"12a", false},    {"1.234", false}, {"₹", false},     {"abc", false},
  };
  for (const auto& c : cases) {
    const auto error = amountValidator(texts, c.typed);
    if (c.passes) {
      EXPECT_EQ(error, std::nullopt) << "'" << c.typed << "'";
    } else {
      EXPECT_EQ(error, refused) << "'" << c.typed << "'";
    }
  }
}

}  // namespace
}  // namespace tamvio::features
