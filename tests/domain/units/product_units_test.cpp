/*
 * Checks how an item's stored unit columns turn into up to three unit levels and back. The columns
 * give sizes in thousandths of the smallest unit, while the levels hold rates from one unit to the
 * next, so a conversion may round. Because of that, a comparison of old and new units decides
 * whether anything is written at all. The last test covers the list of units a person can choose
 * from, with the shop's own after the standard ones.
 */
#include "domain/units/product_units.h"

#include <gtest/gtest.h>

namespace tamvio::domain::units {
namespace {

using Json = nlohmann::ordered_json;

TEST(ProductUnits, ReadFromTheItemColumnsAndWrittenBack) {
  struct Case {
    const char* label;
    UnitColumns stored;
    ProductUnits units;
    std::string stockUnit;
    std::int64_t baseSize;
    Json fields;
  };
  // A typed null, so that each column out of use stands in the expected JSON as an explicit null.
  const Json null = nullptr;
  // With a middle unit, the base rate is the base size over the middle size: 100000 * 1000 / 10000
  // = 10000, ten strips to a box. Writing multiplies back, and rounding shows: 25000 over 3000
  // gives 8333, which returns as 24999; 5 over 2000 is 2.5, goes up to 3 and returns as 6.
  const std::vector<Case> cases{
      {"one unit", {"kg"}, {.base = "kg"}, "kg", 1000,
       {{"unit", "kg"}, {"base_unit", null}, {"base_size_milli", null}, {"mid_unit", null}, {"mid_size_milli", null}}},
      {"a box of 10 pieces", {"pcs", "box", 10000}, {.base = "box", .secondary = "pcs", .baseRate = 10000}, "pcs", 10000,
       {{"unit", "pcs"}, {"base_unit", "box"}, {"base_size_milli", 10000}, {"mid_unit", null}, {"mid_size_milli", null}}},
      {"a box of 10 strips of 10 tablets", {"tab", "box", 100000, "strip", 10000},
       {.base = "box", .secondary = "strip", .baseRate = 10000, .granular = "tab", .secondaryRate = 10000}, "tab",
       100000,
       {{"unit", "tab"}, {"base_unit", "box"}, {"base_size_milli", 100000}, {"mid_unit", "strip"},
        {"mid_size_milli", 10000}}},
      {"a base unit without a size is one unit", {"pcs", "box", std::nullopt}, {.base = "pcs"}, "pcs", 1000,
       {{"unit", "pcs"}, {"base_unit", null}, {"base_size_milli", null}, {"mid_unit", null}, {"mid_size_milli", null}}},
      {"a base unit of size 0 is one unit", {"pcs", "box", 0}, {.base = "pcs"}, "pcs", 1000,
       {{"unit", "pcs"}, {"base_unit", null}, {"base_size_milli", null}, {"mid_unit", null}, {"mid_size_milli", null}}},
      {"a middle unit of size 0 is left out", {"pcs", "box", 12000, "strip", 0},
       {.base = "box", .secondary = "pcs", .baseRate = 12000}, "pcs", 12000,
       {{"unit", "pcs"}, {"base_unit", "box"}, {"base_size_milli", 12000}, {"mid_unit", null}, {"mid_size_milli", null}}},
      {"a base unit of size 1000 is still two units", {"pcs", "pack", 1000},
       {.base = "pack", .secondary = "pcs", .baseRate = 1000}, "pcs", 1000,
       {{"unit", "pcs"}, {"base_unit", "pack"}, {"base_size_milli", 1000}, {"mid_unit", null}, {"mid_size_milli", null}}},
      {"a rate that is no whole multiple rounds on the way", {"pcs", "box", 25000, "pack", 3000},
       {.base = "box", .secondary = "pack", .baseRate = 8333, .granular = "pcs", .secondaryRate = 3000}, "pcs", 24999,
       {{"unit", "pcs"}, {"base_unit", "box"}, {"base_size_milli", 24999}, {"mid_unit", "pack"},
        {"mid_size_milli", 3000}}},
      {"halves of the rate go up", {"pcs", "box", 5, "pack", 2000},
       {.base = "box", .secondary = "pack", .baseRate = 3, .granular = "pcs", .secondaryRate = 2000}, "pcs", 6,
       {{"unit", "pcs"}, {"base_unit", "box"}, {"base_size_milli", 6}, {"mid_unit", "pack"}, {"mid_size_milli", 2000}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const ProductUnits units = ProductUnits::of(c.stored);
    EXPECT_EQ(units, c.units);
    EXPECT_EQ(units.stockUnit(), c.stockUnit);
    EXPECT_EQ(units.baseSizeMilli(), c.baseSize);
    // The dumped texts are compared, so the order of the keys counts as well as their values.
    EXPECT_EQ(units.fields().dump(), c.fields.dump());
  }
}

TEST(ProductUnits, LevelsOutOfUseAreNotWritten) {
  struct Case {
    const char* label;
    ProductUnits units;
    std::string stockUnit;
    Json baseUnit;
    Json midUnit;
  };
  // A level counts only when its rate is there and above zero and the level over it is in use. So
  // a box with a rated strip but an unrated tablet is stocked in strips, and a tablet with no
  // second unit leaves the box alone.
  const std::vector<Case> cases{
      {"a second unit without a rate", {.base = "box", .secondary = "pcs"}, "box", nullptr, nullptr},
      {"a second unit at rate 0", {.base = "box", .secondary = "pcs", .baseRate = 0}, "box", nullptr, nullptr},
      {"a third unit without its rate", {.base = "box", .secondary = "strip", .baseRate = 10000, .granular = "tab"},
       "strip", "box", nullptr},
      {"a third unit under no second", {.base = "box", .granular = "tab", .secondaryRate = 10000}, "box", nullptr,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Json fields = c.units.fields();
    EXPECT_EQ(fields["unit"], c.stockUnit);
    EXPECT_EQ(fields["base_unit"], c.baseUnit);
    EXPECT_EQ(fields["mid_unit"], c.midUnit);
    // All five columns are written even when a level is unused, so an old value in a dropped level
    // is overwritten with null.
    EXPECT_EQ(fields.size(), 5U);
  }
}

TEST(ProductUnits, UnitsReadBackUnchangedWriteNothingSoNoSizeDrifts) {
  // Sizes that do not survive the round trip: writing these units again would turn 25000 into
  // 24999. The comparison must therefore give nothing, not an equal-looking set of fields.
  const UnitColumns stored{"pcs", "box", 25000, "pack", 3000};
  const ProductUnits units = ProductUnits::of(stored);
  EXPECT_EQ(units.fieldsChangedFrom(ProductUnits::of(stored)), std::nullopt);
  // The same units read again, as an unchanged form or picker hands them back.
  const ProductUnits same{.base = "box", .secondary = "pack", .baseRate = 8333, .granular = "pcs",
                          .secondaryRate = 3000};
  EXPECT_EQ(same.fieldsChangedFrom(units), std::nullopt);

  // Only the base rate differs, 8000 in place of 8333, so the fields are written and the size is
  // 8000 * 3000 / 1000 = 24000.
  const ProductUnits edited{.base = "box", .secondary = "pack", .baseRate = 8000, .granular = "pcs",
                            .secondaryRate = 3000};
  const auto changed = edited.fieldsChangedFrom(units);
  ASSERT_TRUE(changed.has_value());
  EXPECT_EQ((*changed)["base_size_milli"], 24000);
}

TEST(UnitChoices, StandardUnitsInTheirOrderThenTheShopsOwn) {
  // Default settings carry no units of the shop, which leaves the 29 standard ones; the positions
  // checked below depend on that order.
  const auto plain = unitChoices(products::ProductSettings{});
  ASSERT_EQ(plain.size(), 29U);
  EXPECT_EQ(plain.front(), (UnitChoice{"bag", "Bags (bag)"}));
  EXPECT_EQ(plain[11], (UnitChoice{"kg", "Kilograms (kg)"}));
  EXPECT_EQ(plain.back(), (UnitChoice{"unit", "Units (unit)"}));
  for (std::size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(plain[i].code, standardUnits()[i].code);
  EXPECT_EQ(standardUnits()[13].gstCode, "LTR");

  // The shop's units come in as JSON text and follow the standard ones in the order they are
  // stored, hence positions 29 and 30.
  const auto shop = products::ProductSettings::fromJson(
      std::nullopt, std::nullopt, R"([{"name":"Thaila","short":"thl"},{"name":"Peti","short":"pt"}])");
  const auto choices = unitChoices(shop);
  ASSERT_EQ(choices.size(), 31U);
  EXPECT_EQ(choices[29], (UnitChoice{"thl", "Thaila (thl)"}));
  EXPECT_EQ(choices[30], (UnitChoice{"pt", "Peti (pt)"}));
}

}  // namespace
}  // namespace tamvio::domain::units
