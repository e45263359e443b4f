#pragma once
// The pending changes of the bulk update screen: per item, per field, the new
// value typed in the grid, until the screen saves them together. An item is
// held only while it has at least one pending field; items keep the order in
// which they were first changed. Field names are the item's column names, and
// "stock" for a counted stock level. Owned by the screen while it is open.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/json_object.h"

namespace tamvio::domain::pricing {

class BulkEdits {
public:
  using Value = nlohmann::ordered_json;  // integer, text, bool or null

  // Records the new value, or withdraws the pending change when it equals the
  // current value (equal numbers, equal texts, both null).
  void set(std::string_view itemId, std::string_view field, const Value& newValue, const Value& currentValue);
  // The pending value (null too) when there is one, else the current value.
  Value valueOf(std::string_view itemId, std::string_view field, const Value& currentValue) const;
  bool changed(std::string_view itemId, std::string_view field) const;
  // Items with pending changes.
  std::size_t count() const { return pending_.size(); }
  void clear() { pending_ = core::JsonObject::object(); }

  // Item id -> the columns to write, in first-change order. A new
  // "sale_price_paise" on an item whose current MRP discount (from the given
  // map; missing counts as null) is set also writes "sale_mrp_discount_bp"
  // null: a typed sale price ends the MRP-linked discount.
  core::JsonObject updates(const std::map<std::string, std::optional<std::int64_t>>& currentMrpDiscountBp) const;

  // A typed percent change ("10", "+12.5 %", "-7.25%") in signed basis
  // points, at most four whole digits and two decimals; nothing otherwise.
  static std::optional<std::int64_t> parsePercent(std::string_view typed);
  // price x (bp + 10000) / 10000, halves away from zero, never below 0.
  // IntegerOverflow when the product leaves the safe range.
  static std::int64_t byPercent(std::int64_t pricePaise, std::int64_t changeBp);

private:
  core::JsonObject pending_ = core::JsonObject::object();  // item id -> {field -> value}
};

}  // namespace tamvio::domain::pricing
