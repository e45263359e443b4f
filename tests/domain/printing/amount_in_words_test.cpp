/*
 * Checks that an amount in paise is spelled out in English words with the Indian places of
 * thousand, lakh and crore. The paise are split off and named after "and" just when they are not
 * zero, and the sign is dropped. The tests run from zero up to both ends of the 64-bit range.
 */
#include "domain/printing/amount_in_words.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace tamvio::domain::printing {
namespace {

TEST(AmountInWords, SpeaksIndianPlaces) {
  struct Row {
    std::int64_t paise;
    const char* words;
  };
  // A lakh is 100,000 and a crore 10,000,000 rupees. So 123456789 paise is 1234567 rupees and 89
  // paise: 12 lakh, 34 thousand, 567. Zero rupees are still spoken, so 5 paise begins with "Rupees
  // Zero".
  const std::vector<Row> rows{
      {0, "Rupees Zero Only"},
      {5, "Rupees Zero and Five Paise Only"},
      {100, "Rupees One Only"},
      {250, "Rupees Two and Fifty Paise Only"},
      {-250, "Rupees Two and Fifty Paise Only"},
      {1900, "Rupees Nineteen Only"},
      {4700, "Rupees Forty Seven Only"},
      {9000, "Rupees Ninety Only"},
      {10100, "Rupees One Hundred One Only"},
      {99999, "Rupees Nine Hundred Ninety Nine and Ninety Nine Paise Only"},
      {2000000, "Rupees Twenty Thousand Only"},
      {1000100, "Rupees Ten Thousand One Only"},
      {123456789, "Rupees Twelve Lakh Thirty Four Thousand Five Hundred Sixty Seven and Eighty Nine Paise Only"},
      {1000000000, "Rupees One Crore Only"},
      {100000000000, "Rupees One Hundred Crore Only"},
      // Crores are counted with the same places: 1,23,456,78,90,100 rupees.
      {123456789010000, "Rupees One Lakh Twenty Three Thousand Four Hundred Fifty Six Crore Seventy Eight Lakh "
                        "Ninety Thousand One Hundred Only"},
      {1234567890100, "Rupees One Thousand Two Hundred Thirty Four Crore Fifty Six Lakh Seventy Eight Thousand "
                      "Nine Hundred One Only"},
      {1000000001, "Rupees One Crore and One Paise Only"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.paise);
    EXPECT_EQ(AmountInWords::rupees(row.paise), row.words);
  }
}

TEST(AmountInWords, ExtremeAmountsHaveWords) {
  // This value has no positive counterpart in std::int64_t, so its magnitude cannot be had by
  // plain negation.
  const std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
  const std::int64_t highest = std::numeric_limits<std::int64_t>::max();
  // 92,23,37,20,36,85,47,758.07 rupees: crores of crores.
  const std::string highestWords =
      "Rupees Nine Hundred Twenty Two Crore Thirty Three Lakh Seventy Two Thousand Thirty Six Crore Eighty Five "
      "Lakh Forty Seven Thousand Seven Hundred Fifty Eight and Seven Paise Only";
  // The crore count here is 9223372036, itself read as 922 crore 33 lakh 72 thousand 36. For the
  // lowest value, the 16 characters of "Seven Paise Only" are cut off and the ending for 8 paise
  // put in their place.
  EXPECT_EQ(AmountInWords::rupees(highest), highestWords);
  // The lowest is one paisa more in magnitude.
  EXPECT_EQ(AmountInWords::rupees(lowest), highestWords.substr(0, highestWords.size() - 16) + "Eight Paise Only");
}

}  // namespace
}  // namespace tamvio::domain::printing
