/*
 * Covers the checks and list changes behind a shop's own units and its conversion rules. The
 * checks take raw typed text and give back a cleaned entry together with a problem per field; the
 * list functions then return a changed copy for a new, replaced or removed entry.
 */
#include "domain/units/shop_units.h"

#include <gtest/gtest.h>


namespace tamvio::domain::units {
namespace {

using products::ShopUnit;
using products::UnitConversionRule;
using Rules = std::vector<UnitConversionRule>;

TEST(ShopUnits, ANewUnitNeedsANameAndAShortCodeNoUnitHas) {
  struct Case {
    std::string name;
    std::string shortName;
    std::optional<UnitProblem> nameError;
    std::optional<UnitProblem> shortError;
    ShopUnit unit;
  };
  const std::vector<ShopUnit> shop{{"Thaila", "thl"}};
  const auto taken = UnitProblem::taken;
  const auto required = UnitProblem::required;
  // Names are only trimmed, while short codes are trimmed and lower-cased before the comparison. A
  // code is taken if the shop has it, as with thl, or if it is a standard unit, as with kg and
  // box. The cleaned unit comes back even when a field has a problem.
  const std::vector<Case> cases{
      {" Peti ", " PT ", std::nullopt, std::nullopt, {"Peti", "pt"}},
      {"Thaila", "thl2", std::nullopt, std::nullopt, {"Thaila", "thl2"}},  // names may repeat
      {"Bag", " THL ", std::nullopt, taken, {"Bag", "thl"}},
      {"Kilo", "KG", std::nullopt, taken, {"Kilo", "kg"}},
      {"Box", "Box", std::nullopt, taken, {"Box", "box"}},
      {"  ", "", required, required, {"", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + "/" + c.shortName);
    const NewShopUnit checked = checkNewShopUnit(shop, c.name, c.shortName);
    EXPECT_EQ(checked.nameError, c.nameError);
    EXPECT_EQ(checked.shortError, c.shortError);
    EXPECT_EQ(checked.unit, c.unit);
  }
}

TEST(ShopUnits, AConversionNeedsBothUnitsAndAQuantityAboveZero) {
  struct Case {
    std::string unit;
    std::string quantity;
    std::string stockUnit;
    bool valid;
    UnitConversionRule rule;
  };
  // Quantities become thousandths, so 2.5 is kept as 2500. A fourth decimal, as in 1.0005, does
  // not fit and is refused, not rounded.
  const std::vector<Case> cases{
      {" Thaila ", "50", " KG", true, {"thaila", "kg", 50000}},
      {"crate", "2.5", "pcs", true, {"crate", "pcs", 2500}},
      {"crate", "0", "pcs", false, {}},
      {"crate", "", "pcs", false, {}},
      {"crate", "1.0005", "pcs", false, {}},
      {"crate", "abc", "pcs", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quantity);
    const NewConversion checked = checkNewConversion(c.unit, c.quantity, c.stockUnit);
    EXPECT_EQ(checked.valid(), c.valid);
    if (c.valid) {
      EXPECT_EQ(checked.rule, c.rule);
    } else {
      EXPECT_EQ(checked.sizeError, UnitProblem::invalidQuantity);
    }
  }
  // The problems are separate: both blank units are reported while the good quantity stays free of
  // one.
  const NewConversion blank = checkNewConversion(" ", "5", "");
  EXPECT_EQ(blank.unitError, UnitProblem::required);
  EXPECT_EQ(blank.stockUnitError, UnitProblem::required);
  EXPECT_EQ(blank.sizeError, std::nullopt);
}

TEST(ShopUnits, EachChangeTouchesOnlyItsEntries) {
  // Two rules share the unit thaila with different stock units, so a match on the unit alone would
  // touch the wrong one.
  const Rules rules{{"thaila", "kg", 50000}, {"crate", "pcs", 24000}, {"thaila", "g", 5}};
  // The pair of unit and stock unit is the key. The old rule for that pair goes, and the new one
  // is put at the end.
  EXPECT_EQ(withConversion(rules, {"thaila", "kg", 40000}),
            (Rules{{"crate", "pcs", 24000}, {"thaila", "g", 5}, {"thaila", "kg", 40000}}));
  EXPECT_EQ(withConversion(rules, {"peti", "kg", 1000}).back(), (UnitConversionRule{"peti", "kg", 1000}));
  EXPECT_EQ(withoutConversion(rules, {"crate", "pcs", 24000}), (Rules{{"thaila", "kg", 50000}, {"thaila", "g", 5}}));
  // Removal compares the size too: a rule for the same pair with another size leaves the list as
  // it was.
  EXPECT_EQ(withoutConversion(rules, {"crate", "pcs", 1}), rules);
  const std::vector<ShopUnit> units{{"Thaila", "thl"}, {"Peti", "pt"}, {"Thaila again", "thl"}};
  // Removal goes by short code and takes out all entries that have it, here two with different
  // names.
  EXPECT_EQ(withoutShopUnit(units, "thl"), (std::vector<ShopUnit>{{"Peti", "pt"}}));
}

}  // namespace
}  // namespace tamvio::domain::units
