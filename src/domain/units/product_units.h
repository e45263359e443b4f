#pragma once
// The units of a product as the user edits them: a largest unit, optionally a
// second and a third, each with how many of the next unit make one of it; read
// from and written to the item's five unit columns. Also the fixed list of
// standard units and the unit choices offered wherever a unit is picked.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_object.h"
#include "domain/products/product_settings.h"

namespace tamvio::domain::units {

// The stored unit columns of an item: `unit` is the stock unit; the base and
// middle units' sizes are thousandths of it.
struct UnitColumns {
  std::string unit;
  std::optional<std::string> baseUnit{};
  std::optional<std::int64_t> baseSizeMilli{};
  std::optional<std::string> midUnit{};
  std::optional<std::int64_t> midSizeMilli{};
};

struct ProductUnits {
  std::string base;
  std::optional<std::string> secondary{};
  std::optional<std::int64_t> baseRate{};  // thousandths of `secondary` in one `base`
  std::optional<std::string> granular{};
  std::optional<std::int64_t> secondaryRate{};  // thousandths of `granular` in one `secondary`

  friend bool operator==(const ProductUnits&, const ProductUnits&) = default;

  static ProductUnits of(const UnitColumns& columns);
  // The units of any item row with the five unit columns.
  template <typename Row>
    requires requires(const Row& r) { r.midSizeMilli; }
  static ProductUnits ofRow(const Row& row) {
    return of(UnitColumns{row.unit, row.baseUnit, row.baseSizeMilli, row.midUnit, row.midSizeMilli});
  }

  bool secondaryInUse() const;
  bool hasGranular() const;
  // The smallest unit in use, in which stock is counted.
  const std::string& stockUnit() const;
  // One base unit in thousandths of the stock unit.
  std::int64_t baseSizeMilli() const;

  // All five item columns; null clears a column.
  core::JsonObject fields() const;
  // The columns to write when these units were edited from `stored`; none
  // when they are the same units. Writing fields() back unchanged would round
  // a size that is no whole multiple of the middle one (25000 over 3000
  // comes back as 24999).
  std::optional<core::JsonObject> fieldsChangedFrom(const ProductUnits& stored) const;
};

struct StandardUnit {
  std::string_view code;
  std::string_view name;
  std::string_view gstCode;
};

// The 29 standard units, in their fixed order.
const std::array<StandardUnit, 29>& standardUnits();

struct UnitChoice {
  std::string code;
  std::string label;

  friend bool operator==(const UnitChoice&, const UnitChoice&) = default;
};

// The standard units as "Kilograms (kg)", then the shop's own units in stored
// order as name and short code.
std::vector<UnitChoice> unitChoices(const products::ProductSettings& settings);

}  // namespace tamvio::domain::units
