/*
 * Checks what is typed for a new shop unit or conversion rule and builds the lists that follow
 * from a change. The checks report the problems of all fields together and return the cleaned
 * values beside them, so a result is ready to use only when valid() holds. The list functions
 * leave their input as it is and return a new list.
 */
#include "domain/units/shop_units.h"

#include <algorithm>

#include "core/quantity.h"
#include "core/text.h"
#include "domain/units/product_units.h"

namespace tamvio::domain::units {

namespace {

std::string loweredCode(std::string_view text) { return core::lowerCase(core::trim(text)); }

// Compares exactly, so the code must already be trimmed and in lower case, as loweredCode leaves
// it.
bool codeTaken(const std::vector<products::ShopUnit>& shopUnits, const std::string& code) {
  const auto& standard = standardUnits();
  return std::any_of(standard.begin(), standard.end(), [&](const StandardUnit& u) { return u.code == code; }) ||
         std::any_of(shopUnits.begin(), shopUnits.end(),
                     [&](const products::ShopUnit& u) { return u.shortName == code; });
}

}  // namespace

NewShopUnit checkNewShopUnit(const std::vector<products::ShopUnit>& shopUnits, std::string_view name,
                             std::string_view shortName) {
  NewShopUnit result;
  result.unit = {core::trim(name), loweredCode(shortName)};
  // The name only has to be filled in; uniqueness is checked on the short code alone.
  if (result.unit.name.empty()) result.nameError = UnitProblem::required;
  if (result.unit.shortName.empty()) {
    result.shortError = UnitProblem::required;
  } else if (codeTaken(shopUnits, result.unit.shortName)) {
    result.shortError = UnitProblem::taken;
  }
  return result;
}

NewConversion checkNewConversion(std::string_view unit, std::string_view quantity, std::string_view stockUnit) {
  NewConversion result;
  result.rule.unit = loweredCode(unit);
  result.rule.stockUnit = loweredCode(stockUnit);
  if (result.rule.unit.empty()) result.unitError = UnitProblem::required;
  if (result.rule.stockUnit.empty()) result.stockUnitError = UnitProblem::required;
  const auto size = core::Quantity::parseMilli(core::trim(quantity));
  // Unreadable text and a quantity of 0 or less give the same problem, and the rule then keeps its
  // initial size.
  if (!size || *size <= 0) {
    result.sizeError = UnitProblem::invalidQuantity;
  } else {
    result.rule.sizeMilli = *size;
  }
  return result;
}

std::vector<products::ShopUnit> withoutShopUnit(const std::vector<products::ShopUnit>& units,
                                                std::string_view shortName) {
  std::vector<products::ShopUnit> kept;
  // Matches the short code exactly as given, with no trimming or lowering.
  std::copy_if(units.begin(), units.end(), std::back_inserter(kept),
               [&](const products::ShopUnit& u) { return u.shortName != shortName; });
  return kept;
}

std::vector<products::UnitConversionRule> withConversion(const std::vector<products::UnitConversionRule>& rules,
                                                         const products::UnitConversionRule& rule) {
  std::vector<products::UnitConversionRule> kept;
  std::copy_if(rules.begin(), rules.end(), std::back_inserter(kept), [&](const products::UnitConversionRule& r) {
    // The size plays no part in the match, so a new rule of 50 kg to the bag replaces one of 40.
    return r.unit != rule.unit || r.stockUnit != rule.stockUnit;
  });
  kept.push_back(rule);
  return kept;
}

std::vector<products::UnitConversionRule> withoutConversion(const std::vector<products::UnitConversionRule>& rules,
                                                            const products::UnitConversionRule& rule) {
  std::vector<products::UnitConversionRule> kept = rules;
  // A rule that is not in the list leaves the copy unchanged.
  const auto found = std::find(kept.begin(), kept.end(), rule);
  if (found != kept.end()) kept.erase(found);
  return kept;
}

}  // namespace tamvio::domain::units
