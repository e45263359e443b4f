#pragma once
// What a bill line starts with when an item is put on it: the units it may be
// sold in and their sizes, the price per chosen unit (sale, wholesale or
// purchase), the item's default discount, the details printed under it, and a
// stock quantity spread over the item's units ("3 box + 2 pcs"). Pure: reads
// nothing from the database and records nothing.
//
// Quantities are thousandths: a line quantity counts thousandths of the
// line's unit; a unit size counts thousandths of the item's stock unit
// (`unit`, size 1000). The item's stored prices are quoted per price base:
// the base unit when the item has one of size 1 or more, else the stock unit.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/json_object.h"
#include "data/local/tables/items_table.h"
#include "domain/billing/line_discount.h"
#include "domain/products/product_settings.h"
#include "domain/units/count_levels.h"

namespace tamvio::data::repositories {

struct ProductLine {
  // (unit name, size in thousandths of the stock unit).
  using UnitEntry = std::pair<std::string, std::int64_t>;

  // The base unit and then the middle unit, each only when it counts (a
  // product's base unit of a size other than 1000; a middle unit only beside
  // a base unit), always ending with (unit, 1000).
  static std::vector<UnitEntry> units(const local::Item& item);
  // The base unit's name when it is set with a size other than 1000 (a
  // service too), else `unit`.
  static std::string baseUnit(const local::Item& item);
  // The levels a hand count of the item may be typed in: its units, with the
  // everyday units and the shop's conversions and units that fit.
  static std::vector<domain::units::CountLevel> countLevels(
      const local::Item& item, const std::vector<domain::products::UnitConversionRule>& conversions,
      const std::vector<domain::products::ShopUnit>& shopUnits);
  // The name of the item's unit of that size, else `unit`.
  static std::string unitName(const local::Item& item, std::int64_t sizeMilli);
  // The size a new line starts in: the first entry of units.
  static std::int64_t defaultSize(const local::Item& item);
  // The size of the unit the stored prices are quoted in.
  static std::int64_t priceBaseSize(const local::Item& item);

  // A stored price scaled from the price base to a unit of that size, half up.
  static std::int64_t perUnit(const local::Item& item, std::int64_t pricePaise, std::int64_t sizeMilli);
  // Whether the wholesale price applies to the line quantity in that unit.
  // The size goes through UnitConversion::stockQty (UnitArgumentError).
  static bool wholesale(const local::Item& item, std::int64_t qtyMilli, std::int64_t sizeMilli);
  static std::int64_t salePrice(const local::Item& item, std::int64_t qtyMilli, std::int64_t sizeMilli);
  static bool saleIncludesTax(const local::Item& item, std::int64_t qtyMilli,
                              std::optional<std::int64_t> sizeMilli = std::nullopt);
  // Null when the item has no purchase price.
  static std::optional<std::int64_t> purchasePrice(const local::Item& item,
                                                   std::optional<std::int64_t> sizeMilli = std::nullopt);
  // The item's default line discount: a percent one unchanged, an amount per
  // price base scaled to the line's stock quantity; null for none.
  static std::optional<domain::billing::LineDiscount> discount(const local::Item& item, std::int64_t qtyMilli,
                                                               std::int64_t sizeMilli);
  // "mrp_paise", "description", "fields", "warranty_months", "service_days",
  // each only when it has a value; null when none has.
  static std::optional<core::JsonObject> details(const local::Item& item,
                                                 const domain::products::ProductSettings& settings,
                                                 std::optional<std::int64_t> sizeMilli = std::nullopt);
  // A quantity in thousandths of the stock unit spread over the item's units.
  static std::string stockText(const local::Item& item, std::int64_t qtyMilli);
};

}  // namespace tamvio::data::repositories
