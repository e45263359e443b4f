/*
 * Checks how stock is counted in several units at once, such as boxes and loose pieces.
 * countLevelsOf builds the list of levels for an item, and MixedCount turns a quantity into one
 * text per level and typed texts back into a quantity. A level's size is in thousandths of the
 * stock unit, and levels run from largest to smallest. That order lets a quantity be split
 * greedily from the top.
 */
#include "domain/units/count_levels.h"

#include <gtest/gtest.h>

#include "domain/units/unit_conversion.h"

namespace tamvio::domain::units {
namespace {

using Levels = std::vector<CountLevel>;
using Rules = std::vector<products::UnitConversionRule>;
using ShopUnits = std::vector<products::ShopUnit>;

TEST(CountLevels, OwnUnitsWithEverydayUnitsAndTheShopsConversions) {
  struct Case {
    const char* label;
    Levels own;
    std::string stockUnit;
    Rules rules;
    ShopUnits shopUnits;
    Levels levels;
  };
  const Levels kg{{"kg", 1000}};
  const Levels pcs{{"pcs", 1000}};
  // A conversion is scaled by the unit it refers to: a crate of 4 boxes of 12 is 4000 x 12000 /
  // 1000 = 48000, and 1333 x 2500 / 1000 = 3332.5 is cut to 3332. Smaller everyday units are added
  // unasked, but a dozen or a quintal over the own units appears only when the shop keeps it. A
  // conversion is left out when its target is not an own unit, or when its size or its unit is
  // already there.
  const std::vector<Case> cases{
      {"pieces alone", pcs, "pcs", {}, {}, pcs},
      {"a dozen only where the shop has one", pcs, "pcs", {}, {{"Dozen", "dz"}}, {{"dozen", 12000}, {"pcs", 1000}}},
      {"grams under a kg", kg, "kg", {}, {}, {{"kg", 1000}, {"g", 1}}},
      {"a quintal over a kg once the shop keeps it", kg, "kg", {}, {{"Quintal", "qtl"}},
       {{"qtl", 100000}, {"kg", 1000}, {"g", 1}}},
      {"a box of 12 kg", {{"box", 12000}, {"kg", 1000}}, "kg", {}, {}, {{"box", 12000}, {"kg", 1000}, {"g", 1}}},
      {"millilitres under a litre", {{"L", 1000}}, "L", {}, {}, {{"L", 1000}, {"ml", 1}}},
      {"centimetres under a metre", {{"m", 1000}}, "m", {}, {}, {{"m", 1000}, {"cm", 10}}},
      {"kg under a quintal", {{"qtl", 1000}}, "qtl", {}, {}, {{"qtl", 1000}, {"kg", 10}}},
      {"a thaila of 50 kg", kg, "kg", {{"thaila", "kg", 50000}}, {}, {{"thaila", 50000}, {"kg", 1000}, {"g", 1}}},
      {"a conversion onto a larger own unit", {{"box", 12000}, {"pcs", 1000}}, "pcs", {{"crate", "box", 4000}}, {},
       {{"crate", 48000}, {"box", 12000}, {"pcs", 1000}}},
      {"a conversion onto no own unit is left out", kg, "kg", {{"thaila", "pcs", 50000}}, {}, {{"kg", 1000}, {"g", 1}}},
      {"a conversion of an existing size is left out", kg, "kg", {{"bag", "kg", 1000}}, {}, {{"kg", 1000}, {"g", 1}}},
      {"a conversion for a unit already there is left out", kg, "kg", {{"Grams", "kg", 5}}, {},
       {{"kg", 1000}, {"g", 1}}},
      {"the remainder of a conversion is dropped", {{"box", 2500}, {"pcs", 1000}}, "pcs", {{"crate", "box", 1333}}, {},
       {{"crate", 3332}, {"box", 2500}, {"pcs", 1000}}},
      {"names match whatever their case, blanks or spelling", {{" KG ", 1000}}, "kilo",
       {{"thaila", "Kgs", 50000}}, {{"Quintal", "Q"}}, {{"qtl", 100000}, {"thaila", 50000}, {" KG ", 1000}, {"g", 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Passing a copy lets the second check show that the caller's own levels were not changed.
    const Levels given = c.own;
    EXPECT_EQ(countLevelsOf(given, c.stockUnit, c.rules, c.shopUnits), c.levels);
    EXPECT_EQ(given, c.own);
  }
}

TEST(MixedCount, AQuantityIsSpreadOverTheLevelsAndSummedBack) {
  struct Case {
    Levels levels;
    std::int64_t milli;
    std::vector<std::string> texts;
  };
  const Levels box12{{"box", 12000}, {"pcs", 1000}};
  // Upper levels take whole counts and the last takes the rest: 30500 is 2 boxes of 12000 with
  // 6500 left, shown as 6.5. A count of zero shows as an empty text, and so does a negative
  // quantity on both levels. For 3001 the rest is 1 of 7, or 0.142857, rounded to 0.143.
  const std::vector<Case> cases{
      {box12, 30500, {"2", "6.5"}},
      {{{"kg", 1000}, {"g", 1}}, 2500, {"2", "500"}},
      {box12, 12000, {"1", ""}},
      {box12, 0, {"", ""}},
      {box12, -5000, {"", ""}},
      {{{"pcs", 1000}}, 2750, {"2.75"}},
      {{{"box", 3000}, {"pcs", 7}}, 3001, {"1", "0.143"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.milli);
    EXPECT_EQ(MixedCount::texts(c.levels, c.milli), c.texts);
  }
}

TEST(MixedCount, TypedFieldsGiveStockThousandthsOrNoneForAnyBadField) {
  struct Case {
    const char* label;
    Levels levels;
    std::vector<std::string> typed;
    std::optional<std::int64_t> milli;
  };
  const Levels box10{{"box", 10000}, {"pcs", 1000}};
  const Levels box12{{"box", 12000}, {"pcs", 1000}};
  // Fields are multiplied by their level and added, so "2.5" boxes of 12 give 30000. Empty fields
  // count as zero, and a form left blank is 0 rather than no value; one unreadable field voids the
  // whole entry. Half a gram is 0.5 of a thousandth of a kg and rounds up to 1, hence 1001.
  const std::vector<Case> cases{
      {"2 box and 3 pieces", box10, {"2", "3"}, 23000},
      {"5 pieces", box10, {"", "5"}, 5000},
      {"half a box", box10, {"0.5", ""}, 5000},
      {"2.5 boxes of 12", box12, {"2.5", ""}, 30000},
      {"blanks around a count", box12, {" 1 ", "\t3"}, 15000},
      {"nothing typed", box12, {"", "  "}, 0},
      {"letters in one field", box12, {"1", "abc"}, std::nullopt},
      {"four decimals", box12, {"0.0005", "1"}, std::nullopt},
      {"a sign", box12, {"-1", ""}, std::nullopt},
      {"grams round half up", {{"kg", 1000}, {"g", 1}}, {"1", "0.5"}, 1001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(MixedCount::stockMilli(c.levels, c.typed), c.milli);
  }
}

TEST(MixedCount, AQuantityTooLargeForItsLevelIsRefused) {
  // Oversized input throws instead of returning no value, so callers can tell it from a typing
  // mistake. In the second call the count is just 1, so the level's size alone is enough to be
  // refused.
  EXPECT_THROW(MixedCount::stockMilli({{"ton", 1'000'000'000}, {"kg", 1000}}, {"999999999", ""}), UnitArgumentError);
  EXPECT_THROW(MixedCount::stockMilli({{"big", 1'000'000'001}, {"kg", 1000}}, {"1", ""}), UnitArgumentError);
}

}  // namespace
}  // namespace tamvio::domain::units
