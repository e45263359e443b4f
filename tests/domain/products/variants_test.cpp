/*
 * Checks the steps that turn typed option text into product variants. A comma-separated text
 * becomes a clean list of values, two such lists are crossed into pairs, and a pair becomes a
 * label and then a full name. A product with one option has nullopt as the second half of its
 * pairs.
 */
#include "domain/products/variants.h"

#include <gtest/gtest.h>

namespace tamvio::domain::products {
namespace {

using Values = std::vector<std::string>;

// The limit of 30 counts characters, not bytes: the Devanagari word has 6 code points and 18
// bytes, so with 24 letters it makes 30 characters in 42 bytes and is kept.
TEST(Variants, ValuesTrimDropAndDeduplicate) {
  struct Row { const char* label; std::string typed; Values values; };
  const std::vector<Row> rows{
      {"blank piece dropped, m repeats M", " S , M ,   ,L, m,XL", {"S", "M", "L", "XL"}},
      {"31 characters dropped", std::string(31, 'a').append(",b"), {"b"}},
      {"30 characters kept", std::string(30, 'a'), {std::string(30, 'a')}},
      {"30 characters of Devanagari kept", std::string("कुर्ता").append(24, 'x'), {std::string("कुर्ता").append(24, 'x')}},
      {"first form typed wins", "red,RED,Red", {"red"}},
      {"no text", "", {}},
      {"only commas", ",,,", {}},
      {"no-break spaces are white space", "\u00A0S\u00A0", {"S"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    EXPECT_EQ(Variants::values(r.typed), r.values);
  }
}

TEST(Variants, CombinationsVaryTheFirstOptionSlowest) {
  EXPECT_EQ(Variants::combinations({"S", "M"}, {}),
            (std::vector<VariantPair>{{"S", std::nullopt}, {"M", std::nullopt}}));
  EXPECT_EQ(Variants::combinations({"S", "M"}, {"Red", "Blue"}),
            (std::vector<VariantPair>{{"S", "Red"}, {"S", "Blue"}, {"M", "Red"}, {"M", "Blue"}}));
  // Unlike an empty second list, an empty first list leaves no pairs at all.
  EXPECT_TRUE(Variants::combinations({}, {"Red"}).empty());
}

TEST(Variants, LabelAndName) {
  EXPECT_EQ(Variants::label("M", "Red"), "M / Red");
  EXPECT_EQ(Variants::label("M", std::nullopt), "M");
  EXPECT_EQ(Variants::label("", "Red"), "Red");
  EXPECT_EQ(Variants::label(" ", "Red"), "  / Red");  // not trimmed
  EXPECT_EQ(Variants::name("Shirt", "M", "Red"), "Shirt M / Red");
  // The space after the product name stays even when the label is empty.
  EXPECT_EQ(Variants::name("Shirt", std::nullopt, std::nullopt), "Shirt ");
}

}  // namespace
}  // namespace tamvio::domain::products
