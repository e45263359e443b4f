#pragma once
// The catalogue settings of a business: which product and bill features are
// switched on, up to six named custom item fields, the shop's own units and
// unit conversion rules, and how many days before expiry a batch is flagged.
// Read from five columns of the business record on every change of the row,
// immutable once read. Switch values are kept as stored and checked when read,
// so a value that is not a boolean throws the JSON type error only where it
// is asked for.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_object.h"

namespace tamvio::domain::products {

// One custom item field slot; slots 1 to 6 name the item columns custom1 to
// custom6.
struct CustomField {
  int slot = 1;
  std::string name;  // may be empty
  bool on = false;
  bool print = false;

  friend bool operator==(const CustomField&, const CustomField&) = default;

  // Switched on and named (not blank after trimming).
  bool inUse() const;
  // {"name": name trimmed, "on", "print"}; the slot is the array position.
  nlohmann::ordered_json toJson() const;
  CustomField copyWith(std::optional<std::string> newName, std::optional<bool> newOn) const;
};

// A unit the shop defined: its full name and short form (stored as "short").
struct ShopUnit {
  std::string name;
  std::string shortName;

  friend bool operator==(const ShopUnit&, const ShopUnit&) = default;

  nlohmann::ordered_json toJson() const;
};

// sizeMilli thousandths of stockUnit make one unit (1000: the two are equal).
struct UnitConversionRule {
  std::string unit;
  std::string stockUnit;
  std::int64_t sizeMilli = 1000;

  friend bool operator==(const UnitConversionRule&, const UnitConversionRule&) = default;

  nlohmann::ordered_json toJson() const;
};

class ProductSettings {
public:
  static constexpr std::int64_t defaultBatchWarningDays = 30;
  static constexpr std::size_t slotCount = 6;
  // The switch keys the bill setup saves, in their saved order: a stored
  // format, never rename.
  static constexpr std::array<std::string_view, 21> switchKeys{
      "services",      "purchase_price", "mrp",           "mrp_on_bills",       "mrp_on_stickers",
      "sale_discount", "wholesale",      "description",   "description_on_bills", "location",
      "custom_fields", "second_unit",    "granular_unit", "batches",            "serials",
      "customer_prices", "medicines",    "containers",    "variants",           "batch_oldest_first",
      "party_prices"};

  // The empty default of a business with no row yet.
  ProductSettings() = default;

  // Reads the columns item_custom_fields, item_settings, custom_units,
  // unit_conversions and batch_warning_days. Null array texts give no
  // entries; null or empty switches text gives no switches; batch warning
  // days null gives 30. Text that is not JSON throws the JSON parse error.
  // The columns are shared with other computers and versions, so a value of
  // another shape never stops a reader: an array text that is not an array
  // gives no entries, a field that is not an object or whose name is not
  // text is a blank slot, and a unit without text name or short or a rule
  // without text unit and stock_unit and an integer size_milli is passed over.
  static ProductSettings fromJson(std::optional<std::string_view> customFieldsText,
                                  std::optional<std::string_view> switchesText,
                                  std::optional<std::string_view> unitsText = std::nullopt,
                                  std::optional<std::string_view> conversionsText = std::nullopt,
                                  std::optional<std::int64_t> batchWarningDays = std::nullopt);

  // A missing switch is off, and so is one stored as anything but a bool.
  bool on(std::string_view key) const;
  // The fields in use, in stored order, while "custom_fields" is on.
  std::vector<CustomField> activeFields() const;
  // Slots 1 to 6 in order: the first stored field of each, else a blank one.
  std::vector<CustomField> allSlots() const;
  // A copy with each listed switch off; this value is unchanged.
  ProductSettings withOff(const std::vector<std::string>& keys) const;

  const core::JsonObject& switches() const { return switches_; }
  const std::vector<CustomField>& customFields() const { return customFields_; }
  const std::vector<ShopUnit>& units() const { return units_; }
  const std::vector<UnitConversionRule>& conversions() const { return conversions_; }
  std::int64_t batchWarningDays() const { return batchWarningDays_; }

  friend bool operator==(const ProductSettings&, const ProductSettings&) = default;

  // The stored forms, written compact with dump(). --------------------------

  // item_settings: the known switch keys present in the edited map, in the
  // saved order; every other key, and a value that is not a bool (it reads
  // as off), is dropped.
  static core::JsonObject switchesJson(const core::JsonObject& edited);
  // item_custom_fields: the six slots built as allSlots does, trailing slots
  // with a blank name dropped, each as its toJson.
  static nlohmann::ordered_json slotsJson(const std::vector<CustomField>& fields);
  static nlohmann::ordered_json unitsJson(const std::vector<ShopUnit>& units);
  static nlohmann::ordered_json conversionsJson(const std::vector<UnitConversionRule>& rules);
  // A typed batch warning days value kept within 0..365; nothing for text
  // that is not a whole number.
  static std::optional<std::int64_t> batchWarningDaysFrom(std::string_view typed);

private:
  core::JsonObject switches_ = core::JsonObject::object();
  std::vector<CustomField> customFields_;
  std::vector<ShopUnit> units_;
  std::vector<UnitConversionRule> conversions_;
  std::int64_t batchWarningDays_ = defaultBatchWarningDays;
};

}  // namespace tamvio::domain::products
