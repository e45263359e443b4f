/*
 * Checks that suggestions keep list order and contain the typed text, trimmed and ignoring case,
 * but never equal it.
 */
#include "domain/products/category_suggestions.h"

#include <gtest/gtest.h>

namespace tamvio::domain::products {
namespace {

TEST(CategorySuggestions, ContainsButNotEqualIgnoringCase) {
  const std::vector<std::string> names{"Grocery", "Snacks", "Frozen grocery"};
  using Names = std::vector<std::string>;
  EXPECT_EQ(categorySuggestions("grocery", names), (Names{"Frozen grocery"}));
  EXPECT_EQ(categorySuggestions(" GRO ", names), (Names{"Grocery", "Frozen grocery"}));
  // Empty text is contained in every name, so the whole list returns.
  EXPECT_EQ(categorySuggestions("", names), names);
  EXPECT_EQ(categorySuggestions("tea", names), Names{});
}

}  // namespace
}  // namespace tamvio::domain::products
