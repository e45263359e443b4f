// Wording whose shape matters beyond the sweep: where each language puts a
// number or a name, the texts every language shares, and the texts that files
// take from English whatever the screens show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "l10n/app_localizations.h"

namespace tamvio::l10n {
namespace {

TEST(ShopWording, ChoiceLabelsCarryTheirNumberAsPlainDigits) {
  const auto en = lookupAppLocalizations("en");
  const auto hi = lookupAppLocalizations("hi");
  const auto mr = lookupAppLocalizations("mr");
  for (int digits : {4, 5, 6}) {
    const std::string n = std::to_string(digits);
    EXPECT_EQ(en->scaleCodeDigits(digits), n + "-digit product code");
    EXPECT_EQ(hi->scaleCodeDigits(digits), n + " अंकों का प्रोडक्ट कोड");
  }
  for (int number = 1; number <= 6; ++number) {
    const std::string n = std::to_string(number);
    EXPECT_EQ(en->customFieldName(number), "Field " + n);
    EXPECT_EQ(hi->customFieldName(number), "खाना " + n);
    EXPECT_EQ(mr->customFieldName(number), "माहिती " + n);
  }
}

TEST(ShopWording, TechnicalLabelsReadTheSameInEveryLanguage) {
  for (std::string_view code : supportedLocales) {
    const auto t = lookupAppLocalizations(code);
    EXPECT_EQ(t->gstin(), "GSTIN") << code;
    EXPECT_EQ(t->psShow_hsn(), "HSN / SAC") << code;
    EXPECT_EQ(t->psShow_mrp(), "MRP") << code;
  }
}

}  // namespace
}  // namespace tamvio::l10n
