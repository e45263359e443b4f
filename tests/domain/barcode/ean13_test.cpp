/*
 * Checks EAN-13 validation and the shop's own in-store codes, which are built from a series prefix
 * and a number and read back with the same prefix. Building and reading must agree, so several
 * tests feed the output of inStore into isValid or inStoreNumber.
 */
#include "domain/barcode/ean13.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tamvio::domain::barcode {
namespace {

TEST(Ean13, ValidityFollowsTheGs1CheckDigit) {
  struct Row { const char* text; bool valid; };
  const std::vector<Row> rows{
      {"4006381333931", true},  {"4006381333932", false}, {"400638133393", false},
      {"40063813339310", false}, {"400638133393A", false}, {"", false},
      {"0000000000000", true},  {"2000123012346", true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(Ean13::isValid(r.text), r.valid);
  }
  // Weights 1 and 3 alternate from the left: the sum is 89, and 1 brings it to 90.
  EXPECT_EQ(Ean13::checkDigit("400638133393"), 1);
  EXPECT_EQ(Ean13::checkDigit("890100000001"), 9);
  // A wrong length throws here, whereas isValid just answers false.
  EXPECT_THROW(Ean13::checkDigit("12345"), std::invalid_argument);
}

// A code is 2, two digits of shop code, nine of number and the check digit: "A" with 1 gives 2 01
// 000000001 4. An empty prefix or one starting with a digit gives 00.
TEST(Ean13, InStoreCodesCarryTheShopCodeOfTheSeriesCode) {
  struct Row { const char* prefix; std::int64_t n; const char* code; };
  const std::vector<Row> rows{
      {"A", 1, "2010000000014"},   {"", 7, "2000000000077"},   {"b", 5, "2020000000051"},
      {"Z9", 0, "2260000000006"},  {"7", 3, "2000000000039"},  {"\xC3\xA9", 1, "2990000000019"},  // é: 201 - 64 kept to 99
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    const std::string code = Ean13::inStore(r.prefix, r.n);
    EXPECT_EQ(code, r.code);
    EXPECT_TRUE(Ean13::isValid(code));
  }
  EXPECT_TRUE(Ean13::isValid(Ean13::inStore("Q", Ean13::maxInStoreNumber)));
  EXPECT_THROW(Ean13::inStore("A", Ean13::maxInStoreNumber + 1), std::invalid_argument);
  EXPECT_THROW(Ean13::inStore("A", -1), std::invalid_argument);
}

TEST(Ean13, InStoreNumberReadsOnlyValidCodesOfThePrefix) {
  const std::string code = Ean13::inStore("A", 42);
  EXPECT_EQ(Ean13::inStoreNumber(code, "A"), 42);
  EXPECT_EQ(Ean13::inStoreNumber(code, "a"), 42);
  EXPECT_EQ(Ean13::inStoreNumber(code, "B"), std::nullopt);
  std::string wrongCheck = code;
  // Moves the check digit on by one, with 9 wrapping to 0, so it is always wrong.
  wrongCheck.back() = wrongCheck.back() == '9' ? '0' : char(wrongCheck.back() + 1);
  EXPECT_EQ(Ean13::inStoreNumber(wrongCheck, "A"), std::nullopt);
  EXPECT_EQ(Ean13::inStoreNumber(Ean13::inStore("A", Ean13::maxInStoreNumber), "A"), Ean13::maxInStoreNumber);
  EXPECT_EQ(Ean13::inStoreNumber("4006381333931", "A"), std::nullopt);
}

}  // namespace
}  // namespace tamvio::domain::barcode
