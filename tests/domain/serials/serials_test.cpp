/*
 * Checks the reading of typed serial numbers: parse splits the text into pieces and gives them in
 * normalised form, and the IMEI tests look at the check digit.
 */
#include "domain/serials/serials.h"

#include <gtest/gtest.h>

namespace tamvio::domain::serials {
namespace {

using Texts = std::vector<std::string>;

TEST(Serials, ParseSplitsAtLineFeedsCommasSemicolonsAndKeepsRepeats) {
  EXPECT_EQ(Serials::parse("ab 12\ncd;;ef\n\n"), (Texts{"AB12", "CD", "EF"}));
  // The carriage return is no separator; it goes as white space. A piece of nothing but a no-break
  // space is dropped.
  EXPECT_EQ(Serials::parse("x1\r\n x 2\t,\xC2\xA0,x1"), (Texts{"X1", "X2", "X1"}));
  EXPECT_EQ(Serials::parse(" ,;\n"), Texts{});
  EXPECT_EQ(Serials::parse(""), Texts{});
}

TEST(Serials, NormalizeRemovesUnicodeWhiteSpaceAndUpperCases) {
  // The literal is split because the hex escape would otherwise take in the digits 00.
  EXPECT_EQ(Serials::normalize(" sn\xE2\x80\x83" "00 7b\r"), "SN007B");  // em space
  EXPECT_EQ(Serials::normalize("\xC3\xA9t\xC3\xA9"), "\xC3\x89T\xC3\x89");  // été
}

TEST(Serials, ImeiCheckDigit) {
  struct Row { const char* text; bool imei; bool bad; };
  // With every second digit doubled, 490154203237518 sums to 60, a multiple of 10. badImei needs
  // 15 ASCII digits that fail this sum, so other texts are neither.
  const std::vector<Row> rows{
      {"490154203237518", true, false},   {"490154203237517", false, true},
      {"49015420323751", false, false},   {"4901542032375180", false, false},
      {"49015420323751A", false, false},  {"", false, false},
      {"000000000000000", true, false},   {"35209900176148\xD9\xA1", false, false},  // Arabic digit one
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(Serials::isImei(r.text), r.imei);
    EXPECT_EQ(Serials::badImei(r.text), r.bad);
  }
}

}  // namespace
}  // namespace tamvio::domain::serials
