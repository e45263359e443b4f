/*
 * Translates between stored unit columns, where both sizes are measured in the stock unit, and an
 * editable chain in which each rate counts the next smaller unit. Reading divides the two sizes to
 * get the upper rate, and writing multiplies the rates back together. The two in-use checks decide
 * how many units count; the stock unit, the base size and the written columns follow from them.
 * The remaining functions supply the standard units and the labelled choices.
 */
#include "domain/units/product_units.h"

#include "core/int_math.h"
#include "core/quantity.h"

namespace tamvio::domain::units {

namespace {

using core::IntMath;

bool sizeAboveZero(const std::optional<std::int64_t>& size) { return size.value_or(0) > 0; }

}  // namespace

ProductUnits ProductUnits::of(const UnitColumns& c) {
  // Without a base unit and a size above 0 the item has a single unit, and its middle columns are
  // ignored.
  if (!c.baseUnit || !sizeAboveZero(c.baseSizeMilli)) return ProductUnits{.base = c.unit};
  if (c.midUnit && sizeAboveZero(c.midSizeMilli)) {
    // Sizes of 120000 and 12000 give a base rate of 120000 x 1000 / 12000 = 10000, ten middle
    // units in one base unit.
    return ProductUnits{.base = *c.baseUnit,
                        .secondary = *c.midUnit,
                        .baseRate = IntMath::divHalfAway(IntMath::product(*c.baseSizeMilli, 1000), *c.midSizeMilli),
                        .granular = c.unit,
                        .secondaryRate = *c.midSizeMilli};
  }
  return ProductUnits{.base = *c.baseUnit, .secondary = c.unit, .baseRate = *c.baseSizeMilli};
}

// A second unit without a rate above 0 does not count, so the stock unit falls back to the base.
bool ProductUnits::secondaryInUse() const { return secondary.has_value() && baseRate.value_or(0) > 0; }

bool ProductUnits::hasGranular() const {
  return secondaryInUse() && granular.has_value() && secondaryRate.value_or(0) > 0;
}

const std::string& ProductUnits::stockUnit() const {
  if (hasGranular()) return *granular;
  if (secondaryInUse()) return *secondary;
  return base;
}

std::int64_t ProductUnits::baseSizeMilli() const {
  // Both rates are in thousandths, so one factor of 1000 is taken out: 10000 x 12000 / 1000 =
  // 120000.
  if (hasGranular()) return IntMath::divHalfAway(IntMath::product(*baseRate, *secondaryRate), 1000);
  if (secondaryInUse()) return *baseRate;
  return 1000;
}

core::JsonObject ProductUnits::fields() const {
  const bool two = secondaryInUse();
  const bool three = hasGranular();
  core::JsonObject out = core::JsonObject::object();
  // The smallest unit in use goes here; with a single unit that is the base, and the other four
  // columns become null.
  out["unit"] = stockUnit();
  out["base_unit"] = two ? core::JsonObject(base) : core::JsonObject(nullptr);
  out["base_size_milli"] = two ? core::JsonObject(baseSizeMilli()) : core::JsonObject(nullptr);
  out["mid_unit"] = three ? core::JsonObject(*secondary) : core::JsonObject(nullptr);
  out["mid_size_milli"] = three ? core::JsonObject(*secondaryRate) : core::JsonObject(nullptr);
  return out;
}

std::optional<core::JsonObject> ProductUnits::fieldsChangedFrom(const ProductUnits& stored) const {
  // Compares every member, so a change to a name or rate that is not in use also counts.
  if (*this == stored) return std::nullopt;
  return fields();
}


const std::array<StandardUnit, 29>& standardUnits() {
  // Fewer than 29 rows would still compile and leave empty entries at the end.
  static constexpr std::array<StandardUnit, 29> table{{
      {"bag", "Bags", "BAG"},         {"btl", "Bottles", "BTL"},        {"box", "Box", "BOX"},
      {"bdl", "Bundles", "BDL"},      {"can", "Cans", "CAN"},           {"ctn", "Cartons", "CTN"},
      {"mtq", "Cubic metres", "CBM"}, {"day", "Days", "OTH"},           {"dozen", "Dozens", "DOZ"},
      {"g", "Grams", "GMS"},          {"hour", "Hours", "OTH"},         {"kg", "Kilograms", "KGS"},
      {"km", "Kilometres", "KME"},    {"l", "Litres", "LTR"},           {"m", "Metres", "MTR"},
      {"ml", "Millilitres", "MLT"},   {"nos", "Numbers", "NOS"},        {"pack", "Packs", "PAC"},
      {"pair", "Pairs", "PRS"},       {"pcs", "Pieces", "PCS"},         {"qtl", "Quintal", "QTL"},
      {"roll", "Rolls", "ROL"},       {"service", "Service", "OTH"},    {"set", "Sets", "SET"},
      {"sqft", "Square feet", "SQF"}, {"sqm", "Square metres", "SQM"}, {"tab", "Tablets", "TBS"},
      {"ton", "Tonnes", "TON"},       {"unit", "Units", "UNT"},
  }};
  return table;
}

std::vector<UnitChoice> unitChoices(const products::ProductSettings& settings) {
  std::vector<UnitChoice> choices;
  choices.reserve(standardUnits().size() + settings.units().size());
  for (const StandardUnit& unit : standardUnits()) {
    choices.push_back({std::string(unit.code), std::string(unit.name) + " (" + std::string(unit.code) + ")"});
  }
  for (const products::ShopUnit& unit : settings.units()) {
    choices.push_back({unit.shortName, unit.name + " (" + unit.shortName + ")"});
  }
  return choices;
}

}  // namespace tamvio::domain::units
