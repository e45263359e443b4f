/*
 * Flattens the shop's product settings and the fixed standard units into one list of lines,
 * section by section, with the texts already looked up. A line's name is also its identity: the
 * screen keeps one row per name and finds rows by it, so names have to differ within a state.
 */
#include "features/items/units_rules.h"

#include "core/quantity.h"
#include "domain/units/product_units.h"
#include "l10n/areas/items.h"

namespace tamvio::features::items {

UnitsState unitsState(const l10n::ItemsTexts& texts, const domain::products::ProductSettings& settings, bool mayEdit) {
  using Kind = UnitsLine::Kind;
  UnitsState state{.title = texts.units(), .removeTip = texts.remove(), .mayEdit = mayEdit};
  auto& lines = state.lines;
  lines.push_back({.kind = Kind::heading,
                   .name = "units-yours",
                   .title = texts.yourUnits(),
                   .button = "units-add-unit",
                   .action = texts.addUnit()});
  // The short name goes into the line's name and its end text; the screen's remove button later
  // passes that end text on as the unit to remove.
  for (const domain::products::ShopUnit& unit : settings.units()) {
    lines.push_back({.kind = Kind::shopUnit, .name = "shop-unit-" + unit.shortName, .title = unit.name, .end = unit.shortName});
  }
  lines.push_back({.kind = Kind::heading,
                   .name = "units-conversions",
                   .title = texts.conversions(),
                   .button = "units-add-conversion",
                   .action = texts.addConversion()});
  lines.push_back({.kind = Kind::hint, .name = "units-conversions-hint", .title = texts.conversionsHint()});
  // Rules are named by place: two give conversion-0 and conversion-1, and once the first is
  // removed the second becomes conversion-0. The name alone therefore does not identify a rule, so
  // the line carries the rule too.
  int place = 0;
  for (const domain::products::UnitConversionRule& rule : settings.conversions()) {
    lines.push_back({.kind = Kind::conversion,
                     .name = "conversion-" + std::to_string(place++),
                     .title = texts.secondUnitSummary(rule.unit, core::Quantity::format(rule.sizeMilli), rule.stockUnit),
                     .rule = rule});
  }
  // This heading names no button, so the screen makes none for it, even for a user who may edit.
  lines.push_back({.kind = Kind::heading, .name = "units-standard", .title = texts.standardUnits()});
  for (const domain::units::StandardUnit& unit : domain::units::standardUnits()) {
    const std::string code(unit.code);
    lines.push_back(
        {.kind = Kind::standardUnit, .name = "standard-unit-" + code, .title = std::string(unit.name), .end = code});
  }
  return state;
}

}  // namespace tamvio::features::items
