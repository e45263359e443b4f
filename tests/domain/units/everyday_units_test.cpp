/*
 * Pins three rules for the units people type by hand: how a typed word becomes a standard code,
 * which larger or smaller units are offered next to it, and how a typed count is turned into the
 * quantity of the line.
 */
#include "domain/units/everyday_units.h"

#include <gtest/gtest.h>

namespace tamvio::domain::units {
namespace {

TEST(EverydayUnits, StandardMatchesSpellingsTrimmedAndLowerCased) {
  struct Row { const char* typed; std::optional<std::string> code; };
  const std::vector<Row> rows{
      {" KGS ", "kg"}, {"Ltr", "L"},     {"L", "L"},     {"box", std::nullopt}, {"किलो", "kg"},
      {"Nos", "pcs"},  {"DOZ", "dozen"}, {"क्विंटल", "qtl"}, {"", std::nullopt},   {"k g", std::nullopt},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.typed);
    EXPECT_EQ(EverydayUnits::standard(r.typed), r.code);
  }
}

TEST(EverydayUnits, OffersInTableOrder) {
  // The first number is how many of the asked unit the offer holds, the second how many of the
  // offer make one asked unit: 100 kg to a quintal, 1000 g to a kilo.
  EXPECT_EQ(EverydayUnits::offersFor("kilo"),
            (std::vector<EverydayUnit>{{"g", std::nullopt, 1000}, {"qtl", 100, std::nullopt}}));
  EXPECT_EQ(EverydayUnits::offersFor("ml"), (std::vector<EverydayUnit>{{"L", 1000, std::nullopt}}));
  EXPECT_EQ(EverydayUnits::offersFor("Pieces"), (std::vector<EverydayUnit>{{"dozen", 12, std::nullopt}}));
  EXPECT_TRUE(EverydayUnits::offersFor("dozen").empty());
  EXPECT_TRUE(EverydayUnits::offersFor("box").empty());
}

TEST(EverydayUnits, LineQtyRoundsHalvesAwayFromZero) {
  // Divides the typed thousandths: 250 g is 250000, over 1000 g a kilo gives 250, or 0.25 kg.
  EXPECT_EQ(EverydayUnits::lineQty(250000, 1000), 250);
  EXPECT_EQ(EverydayUnits::lineQty(1500, 1000), 2);
  EXPECT_EQ(EverydayUnits::lineQty(499, 1000), 0);
  EXPECT_EQ(EverydayUnits::lineQty(-1500, 1000), -2);
  EXPECT_EQ(EverydayUnits::lineQty(50, 100), 1);
}

}  // namespace
}  // namespace tamvio::domain::units
