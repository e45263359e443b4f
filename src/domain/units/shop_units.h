#pragma once
// The shop's own units and conversion rules as the units screen changes them:
// the checks of the two add forms and the lists each change writes.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/products/product_settings.h"

namespace tamvio::domain::units {

// What is wrong with a field of the two add forms; the words live with the display texts.
enum class UnitProblem { required, taken, invalidQuantity };

struct NewShopUnit {
  std::optional<UnitProblem> nameError;
  std::optional<UnitProblem> shortError;
  products::ShopUnit unit;  // the name trimmed, the short code trimmed and in lower case
  bool valid() const { return !nameError && !shortError; }
};

// A blank name or short code is "Required"; a short code that is already a
// standard unit's code or one of the shop's is taken.
NewShopUnit checkNewShopUnit(const std::vector<products::ShopUnit>& shopUnits, std::string_view name,
                             std::string_view shortName);

struct NewConversion {
  std::optional<UnitProblem> unitError;
  std::optional<UnitProblem> sizeError;
  std::optional<UnitProblem> stockUnitError;
  products::UnitConversionRule rule;  // both units trimmed and in lower case
  bool valid() const { return !unitError && !sizeError && !stockUnitError; }
};

// "1 <unit> = <quantity> <stock unit>": both units required, the quantity above 0.
NewConversion checkNewConversion(std::string_view unit, std::string_view quantity, std::string_view stockUnit);

// The units without every one of that short code.
std::vector<products::ShopUnit> withoutShopUnit(const std::vector<products::ShopUnit>& units,
                                                std::string_view shortName);
// The rules with this one at the end in place of any for the same two units.
std::vector<products::UnitConversionRule> withConversion(const std::vector<products::UnitConversionRule>& rules,
                                                         const products::UnitConversionRule& rule);
// The rules without the first one equal to `rule`.
std::vector<products::UnitConversionRule> withoutConversion(const std::vector<products::UnitConversionRule>& rules,
                                                            const products::UnitConversionRule& rule);

}  // namespace tamvio::domain::units
