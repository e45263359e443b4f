/*
 * Turns an item's stored units, prices and discount into the values of a bill line, without
 * keeping any state. The default size, unit names, count levels and stock text are all taken from
 * the one list that units builds. Stored prices and amount discounts are scaled from priceBaseSize
 * instead, through one shared rounding helper. The wholesale test decides both the sale price and
 * its tax flag, so a caller must pass the same quantity and size for the two to agree.
 */
#include "data/repositories/product_line.h"

#include <array>

#include "core/int_math.h"
#include "core/quantity.h"
#include "core/text.h"
#include "domain/units/unit_conversion.h"

namespace tamvio::data::repositories {

namespace {

using core::IntMath;
using domain::units::UnitConversion;

// The base unit counts for the unit list only with a size of its own.
bool baseCounts(const local::Item& item) {
  // A size of 1000 would equal the stock unit and add no new level. Sizes of 0 or less are refused
  // too, as stockText divides by the listed sizes.
  return item.baseUnit.has_value() && item.baseSizeMilli.has_value() && *item.baseSizeMilli > 0 &&
         *item.baseSizeMilli != 1000;
}

// (s x v + b div 2) div b: a per-base amount scaled to s thousandths.
std::int64_t scaled(std::int64_t amount, std::int64_t sizeMilli, std::int64_t base) {
  // An amount of 1000 per base of 3000, scaled to a size of 1000, is (1000000 + 1500) div 3000 =
  // 333.
  return IntMath::divHalfUpBig(IntMath::product(sizeMilli, amount), base);
}

}  // namespace

// The order matters to the other methods: defaultSize takes the first entry, unitName the first
// one of a matching size, and stockText fills the units in this order. The stock unit is added
// unconditionally, so the list is never empty.
std::vector<ProductLine::UnitEntry> ProductLine::units(const local::Item& item) {
  std::vector<UnitEntry> entries;
  if (item.kind == "product" && baseCounts(item)) {
    entries.emplace_back(*item.baseUnit, *item.baseSizeMilli);
    if (item.midUnit.has_value() && item.midSizeMilli.has_value() && *item.midSizeMilli > 0) {
      entries.emplace_back(*item.midUnit, *item.midSizeMilli);
    }
  }
  entries.emplace_back(item.unit, 1000);
  return entries;
}

std::vector<domain::units::CountLevel> ProductLine::countLevels(
    const local::Item& item, const std::vector<domain::products::UnitConversionRule>& conversions,
    const std::vector<domain::products::ShopUnit>& shopUnits) {
  std::vector<domain::units::CountLevel> own;
  for (const auto& [unit, size] : units(item)) own.push_back({unit, size});
  return domain::units::countLevelsOf(own, item.unit, conversions, shopUnits);
}

std::string ProductLine::baseUnit(const local::Item& item) { return baseCounts(item) ? *item.baseUnit : item.unit; }

std::string ProductLine::unitName(const local::Item& item, std::int64_t sizeMilli) {
  for (const UnitEntry& entry : units(item)) {
    if (entry.second == sizeMilli) return entry.first;
  }
  return item.unit;
}

std::int64_t ProductLine::defaultSize(const local::Item& item) { return units(item).front().second; }

// Unlike units, this does not look at the item's kind: a service with a base size of 12000 is
// listed in its stock unit alone, yet its prices are still quoted per 12000. The lower limit of 1
// keeps the divisor in scaled above zero.
std::int64_t ProductLine::priceBaseSize(const local::Item& item) {
  return item.baseUnit.has_value() && item.baseSizeMilli.has_value() && *item.baseSizeMilli >= 1
             ? *item.baseSizeMilli
             : 1000;
}

std::int64_t ProductLine::perUnit(const local::Item& item, std::int64_t pricePaise, std::int64_t sizeMilli) {
  const std::int64_t base = priceBaseSize(item);
  if (sizeMilli == base) return pricePaise;
  return scaled(pricePaise, sizeMilli, base);
}

bool ProductLine::wholesale(const local::Item& item, std::int64_t qtyMilli, std::int64_t sizeMilli) {
  if (!item.wholesalePricePaise.has_value() || !item.wholesaleMinQtyMilli.has_value()) return false;
  // Compared in thousandths of the stock unit, so the unit chosen makes no difference: 2 boxes of
  // 12 (2000 at size 12000) are 24000, the same as 24 pieces, and reach a minimum of 24000.
  return UnitConversion::stockQty(qtyMilli, sizeMilli) >= *item.wholesaleMinQtyMilli;
}

std::int64_t ProductLine::salePrice(const local::Item& item, std::int64_t qtyMilli, std::int64_t sizeMilli) {
  // The wholesale price can be dereferenced because wholesale returns true only when it is set.
  const std::int64_t stored =
      wholesale(item, qtyMilli, sizeMilli) ? *item.wholesalePricePaise : item.salePricePaise;
  return perUnit(item, stored, sizeMilli);
}

bool ProductLine::saleIncludesTax(const local::Item& item, std::int64_t qtyMilli,
                                  std::optional<std::int64_t> sizeMilli) {
  // A wholesale price without a tax flag of its own falls back to the item's general flag.
  if (wholesale(item, qtyMilli, sizeMilli.value_or(defaultSize(item))) &&
      item.wholesalePriceIncludesTax.has_value()) {
    return *item.wholesalePriceIncludesTax;
  }
  return item.priceIncludesTax;
}

std::optional<std::int64_t> ProductLine::purchasePrice(const local::Item& item,
                                                       std::optional<std::int64_t> sizeMilli) {
  if (!item.purchasePricePaise.has_value()) return std::nullopt;
  return perUnit(item, *item.purchasePricePaise, sizeMilli.value_or(defaultSize(item)));
}

std::optional<domain::billing::LineDiscount> ProductLine::discount(const local::Item& item, std::int64_t qtyMilli,
                                                                   std::int64_t sizeMilli) {
  if (!item.saleDiscountValue.has_value() || *item.saleDiscountValue == 0) return std::nullopt;
  if (item.saleDiscountKind == "percent") {
    return domain::billing::LineDiscount{.percent = true, .value = *item.saleDiscountValue};
  }
  if (item.saleDiscountKind == "amount") {
    // An amount of 500 per base of 12000 on 3 pieces (stock 3000) gives (1500000 + 6000) div 12000
    // = 125.
    const std::int64_t stock = UnitConversion::stockQty(qtyMilli, sizeMilli);
    return domain::billing::LineDiscount{.percent = false,
                                         .value = scaled(*item.saleDiscountValue, stock, priceBaseSize(item))};
  }
  return std::nullopt;
}

std::optional<core::JsonObject> ProductLine::details(const local::Item& item,
                                                     const domain::products::ProductSettings& settings,
                                                     std::optional<std::int64_t> sizeMilli) {
  core::JsonObject out = core::JsonObject::object();
  // The settings decide on the MRP, the description and the custom fields; warranty and service
  // days further down depend on the item alone.
  if (settings.on("mrp") && item.mrpPaise.has_value()) {
    out["mrp_paise"] = perUnit(item, *item.mrpPaise, sizeMilli.value_or(defaultSize(item)));
  }
  if (settings.on("description") && item.description.has_value()) {
    if (std::string text = core::trim(*item.description); !text.empty()) out["description"] = std::move(text);
  }
  const std::array<const std::optional<std::string>*, 6> customs{&item.custom1, &item.custom2, &item.custom3,
                                                                  &item.custom4, &item.custom5, &item.custom6};
  core::JsonObject fields = core::JsonObject::array();
  for (const domain::products::CustomField& field : settings.activeFields()) {
    // Slots count from 1 and index the six pointers above, so a slot outside 1 to 6 has to be
    // skipped before the lookup.
    if (field.slot < 1 || field.slot > 6) continue;
    const std::optional<std::string>& value = *customs[static_cast<std::size_t>(field.slot - 1)];
    if (!value.has_value()) continue;
    if (std::string text = core::trim(*value); !text.empty()) {
      fields.push_back(core::JsonObject{{"name", field.name}, {"value", std::move(text)}});
    }
  }
  if (!fields.empty()) out["fields"] = std::move(fields);
  if (item.warrantyMonths.has_value()) out["warranty_months"] = *item.warrantyMonths;
  if (item.serviceDays.has_value()) out["service_days"] = *item.serviceDays;
  if (out.empty()) return std::nullopt;
  return out;
}

// With a box of 12000 and no middle unit, 38000 gives 3 boxes and leaves 2000, hence "3 box + 2
// pcs". Zero and negative quantities are not spread but shown in the stock unit.
std::string ProductLine::stockText(const local::Item& item, std::int64_t qtyMilli) {
  const std::vector<UnitEntry> entries = units(item);
  if (entries.size() == 1 || qtyMilli <= 0) return core::Quantity::format(qtyMilli) + " " + item.unit;
  std::string text;
  const auto add = [&text](const std::string& part) { text += (text.empty() ? "" : " + ") + part; };
  std::int64_t rest = qtyMilli;
  for (const UnitEntry& entry : entries) {
    if (entry.second != 1000) {
      // Whole units only: a count of 0 adds no part, and what does not fill a unit passes on to
      // the next entry.
      const std::int64_t count = rest / entry.second;
      if (count > 0) {
        add(std::to_string(count) + " " + entry.first);
        rest -= count * entry.second;
      }
    } else if (rest > 0) {
      // Nothing is added when the larger units used up the quantity, so 24000 reads "2 box".
      add(core::Quantity::format(rest) + " " + item.unit);
    }
  }
  return text;
}

}  // namespace tamvio::data::repositories
