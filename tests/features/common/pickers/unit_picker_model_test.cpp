// The unit picker's rules without its dialog: rows shown, the entries of each
// dropdown, suggested rates, the rate check and the units handed back.
#include "features/common/pickers/unit_picker_model.h"

#include <gtest/gtest.h>

#include "l10n/areas/common_pickers_tests.h"

namespace tamvio::features::pickers {
namespace {

using domain::products::ProductSettings;
using domain::units::ProductUnits;

const l10n::CommonPickersTestsTexts& unitTexts() {
  static const auto texts = l10n::localizationsFor("en");
  // The static holds what the lookup returned for the whole run, so the reference handed out stays
  // valid in each test that compares a sentence.
  return *texts;
}

// Mind the order: conversions come before units here, while fromJson takes units third and
// conversions fourth. A null pointer is turned into nullopt, so a list left out is absent rather
// than an empty JSON text.
ProductSettings shopWith(const char* switches, const char* conversions = nullptr, const char* units = nullptr) {
  return ProductSettings::fromJson(std::nullopt, switches, units ? std::optional<std::string_view>(units) : std::nullopt,
                                   conversions ? std::optional<std::string_view>(conversions) : std::nullopt);
}

// Keeps the order of the dropdown, so a test can check what stands first and last and not just
// what is in it.
std::vector<std::string> codes(const UnitPickerModel& model, UnitLevel level) {
  std::vector<std::string> out;
  for (const auto& choice : model.entries(level)) out.push_back(choice.code);
  return out;
}

bool holds(const std::vector<std::string>& list, const std::string& code) {
  return std::find(list.begin(), list.end(), code) != list.end();
}

TEST(UnitPickerModel, RowsFollowTheSwitchesOrTheUnitsInUse) {
  struct Case {
    const char* label;
    const char* switches;
    ProductUnits units;
    bool secondaryRow;
    bool granularRow;
  };
  // Rates are kept in thousandths: 10000 is a rate of 10, so here 1 box = 10 strip and 1 strip =
  // 10 tab.
  const ProductUnits three{.base = "box", .secondary = "strip", .baseRate = 10000, .granular = "tab",
                           .secondaryRate = 10000};
  // A row shows for either of two reasons: its switch is on, or the item already uses that unit.
  // The third row needs a second unit as well, so the case with both switches on and just "pcs"
  // still hides it.
  const std::vector<Case> cases{
      {"one unit, switches off", "{}", {.base = "pcs"}, false, false},
      {"second unit switched on", R"({"second_unit":true})", {.base = "pcs"}, true, false},
      {"granular on waits for a second unit", R"({"second_unit":true,"granular_unit":true})", {.base = "pcs"}, true,
       false},
      {"two units in use", "{}", {.base = "box", .secondary = "pcs", .baseRate = 12000}, true, false},
      {"three units in use", "{}", three, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const UnitPickerModel model(c.units, shopWith(c.switches));
    EXPECT_EQ(model.secondaryRowShown(), c.secondaryRow);
    EXPECT_EQ(model.granularRowShown(), c.granularRow);
  }
  // The same switches and unit as in the third case above, but now a second unit is chosen, which
  // is what brings the third row out.
  UnitPickerModel model(ProductUnits{.base = "pcs"}, shopWith(R"({"second_unit":true,"granular_unit":true})"));
  model.chooseSecondary("box");
  EXPECT_TRUE(model.granularRowShown());
}

TEST(UnitPickerModel, EachDropdownLeavesOutTheOtherLevelsUnits) {
  const ProductUnits three{.base = "box", .secondary = "strip", .baseRate = 10000, .granular = "tab",
                           .secondaryRate = 10000};
  // The switches are all off, so the three levels come from the item itself. The null stands for
  // the conversions, which lets the shop's own unit list go in last.
  const UnitPickerModel model(three, shopWith("{}", nullptr, R"([{"name":"Thaila","short":"thl"}])"));
  const auto base = codes(model, UnitLevel::base);
  const auto secondary = codes(model, UnitLevel::secondary);
  const auto granular = codes(model, UnitLevel::granular);
  // "strip" is no standard unit: it comes first, as its own label, where it is the current value.
  EXPECT_EQ(secondary.front(), "strip");
  EXPECT_EQ(model.entries(UnitLevel::secondary).front().label, "strip");
  EXPECT_TRUE(holds(base, "box"));
  // A unit held by another level may not be picked twice, so the first dropdown loses both "tab"
  // and "strip" but keeps its own "box".
  EXPECT_FALSE(holds(base, "tab"));
  EXPECT_FALSE(holds(base, "strip"));
  EXPECT_FALSE(holds(secondary, "box"));
  EXPECT_FALSE(holds(secondary, "tab"));
  EXPECT_FALSE(holds(granular, "box"));
  EXPECT_TRUE(holds(granular, "tab"));
  // The shop's own units follow the standard ones, so "thl" ends the list.
  EXPECT_EQ(base.back(), "thl");
  // "strip" takes nothing off the count, as it is not among the standard units: 29 + 1 - 1 = 29.
  EXPECT_EQ(base.size(), 29U);  // 29 standard and 1 shop unit, less tab
}

TEST(UnitPickerModel, ARateIsSuggestedOnlyIntoAnEmptyField) {
  // The two rules for box and pcs differ in size on purpose: the first in the list wins, so 12000
  // is suggested as "12" and 24000 is passed over.
  const char* rules = R"([{"unit":"box","stock_unit":"pcs","size_milli":12000},
                          {"unit":"box","stock_unit":"pcs","size_milli":24000},
                          {"unit":"pcs","stock_unit":"g","size_milli":250}])";
  UnitPickerModel model(ProductUnits{.base = "box"}, shopWith(R"({"second_unit":true,"granular_unit":true})", rules));
  // No rule joins box and kg, so the field stays empty and is still open to a suggestion from the
  // next choice.
  model.chooseSecondary("kg");
  EXPECT_EQ(model.baseRate(), "");
  model.chooseSecondary("pcs");
  EXPECT_EQ(model.baseRate(), "12");
  // Once a rate is typed, moving to another unit and back must not replace it: "10" stays although
  // the rule says 12.
  model.typeBaseRate("10");
  model.chooseSecondary("dozen");
  model.chooseSecondary("pcs");
  EXPECT_EQ(model.baseRate(), "10");
  // The third unit's rate is looked up from the second unit, pcs to g, and 250 thousandths reads
  // "0.25". The suggestion is the rule's size as it stands, even below one.
  model.chooseGranular("g");
  EXPECT_EQ(model.secondaryRate(), "0.25");

  UnitPickerModel cased(ProductUnits{.base = "Box"}, shopWith(R"({"second_unit":true})", rules));
  cased.chooseSecondary("pcs");
  EXPECT_EQ(cased.baseRate(), "");  // rules match exact texts only
  UnitPickerModel blank(ProductUnits{.base = "box"}, shopWith(R"({"second_unit":true})", rules));
  // Spaces alone count as an empty field, so the suggestion still goes in.
  blank.typeBaseRate("   ");
  blank.chooseSecondary("pcs");
  EXPECT_EQ(blank.baseRate(), "12");
}

TEST(UnitPickerModel, ARateMustBeMoreThanOne) {
  struct Case {
    std::string typed;
    bool accepted;
  };
  // Both edges of the check: 1.001 is the smallest step above one that thousandths can hold, while
  // 1.0005 is above one but finer than that and is refused. Spaces around a number are ignored.
  const std::vector<Case> cases{{"1", false},    {"1.000", false}, {"0.5", false},  {"", false},
                                {"abc", false},  {"1.0005", false}, {"1.001", true}, {" 12 ", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    UnitPickerModel model(ProductUnits{.base = "box"}, shopWith(R"({"second_unit":true})"));
    // The rate counts just when a second unit is chosen. Without this step saved() would hand back
    // the box alone and refuse nothing.
    model.chooseSecondary("pcs");
    model.typeBaseRate(c.typed);
    // The message and the refusal to save must agree, or a person would be stopped without a
    // reason or warned about a rate that saves.
    EXPECT_EQ(model.baseRateError(unitTexts()).has_value(), !c.accepted);
    EXPECT_EQ(model.saved().has_value(), c.accepted);
    if (!c.accepted) {
      EXPECT_EQ(model.baseRateError(unitTexts()), "More than 1: the first unit is the larger");
    }
  }
}

TEST(UnitPickerModel, SavingHandsBackTheChosenUnits) {
  // With nothing touched, the units come back exactly as they went in, rates turned to text and
  // back included: 10000 to "10" to 10000.
  UnitPickerModel model(ProductUnits{.base = "box", .secondary = "strip", .baseRate = 10000, .granular = "tab",
                                     .secondaryRate = 10000},
                        shopWith("{}"));
  EXPECT_EQ(model.saved(), (ProductUnits{.base = "box", .secondary = "strip", .baseRate = 10000, .granular = "tab",
                                         .secondaryRate = 10000}));
  // None as the second unit clears the third; the rates stay typed but unused.
  model.chooseSecondary(std::nullopt);
  EXPECT_FALSE(model.granularRowShown());
  EXPECT_EQ(model.baseRate(), "10");
  EXPECT_EQ(model.saved(), (ProductUnits{.base = "box"}));

  // Units that were not in use start as none.
  UnitPickerModel unused(ProductUnits{.base = "box", .secondary = "pcs", .baseRate = 0}, shopWith("{}"));
  // A base rate of 0 marks the second unit as not in use, although "pcs" is set. It is dropped on
  // opening, so saving gives the box alone.
  EXPECT_FALSE(unused.secondaryRowShown());
  EXPECT_EQ(unused.saved(), (ProductUnits{.base = "box"}));
}

}  // namespace
}  // namespace tamvio::features::pickers
