#pragma once
// Counting stock by hand over several units at once ("2 box + 7 pcs", "3 kg +
// 250 g"): the units a quantity of an item may be typed in, and the typed
// texts summed into thousandths of the item's stock unit.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/products/product_settings.h"

namespace tamvio::domain::units {

// A unit and the size of one of it in thousandths of the stock unit.
struct CountLevel {
  std::string unit;
  std::int64_t sizeMilli = 1000;

  friend bool operator==(const CountLevel&, const CountLevel&) = default;
};

// What tells two unit names apart: the everyday code ("kilo" and "KGS " are
// "kg"), else the name trimmed and in lower case.
std::string unitKey(std::string_view name);

// The item's own levels (largest first, the stock unit last at 1000), then
// smaller everyday units of the stock unit, the shop's conversions onto one of
// the own levels and larger everyday units the shop has a unit for; no two
// levels of one unit or one size; largest first.
std::vector<CountLevel> countLevelsOf(const std::vector<CountLevel>& units, std::string_view stockUnit,
                                      const std::vector<products::UnitConversionRule>& conversions,
                                      const std::vector<products::ShopUnit>& shopUnits);

struct MixedCount {
  // The texts that show a quantity over the levels: whole counts of every
  // level but the last (empty for none), the rest in the last one.
  static std::vector<std::string> texts(const std::vector<CountLevel>& levels, std::int64_t initialMilli);
  // The sum of the typed texts (one per level) in thousandths of the stock
  // unit; blank texts count 0, and any text that is no quantity gives none.
  // A quantity too large for its level throws UnitArgumentError.
  static std::optional<std::int64_t> stockMilli(const std::vector<CountLevel>& levels,
                                                const std::vector<std::string>& texts);
};

}  // namespace tamvio::domain::units
