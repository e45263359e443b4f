/*
 * Gathers unsaved grid edits in one JSON object, item id to fields, and turns them into the
 * columns to write. Setting a value back to the current one withdraws the edit, so the object
 * holds real differences only, as judged when each was set. Building the updates leaves the
 * pending edits in place until they are cleared. The percent helpers are static and share no
 * state: one reads a typed change into basis points, the other applies it to a price.
 */
#include "domain/pricing/bulk_edits.h"

#include <algorithm>

#include "core/decimal_text.h"
#include "core/int_math.h"
#include "core/regex.h"
#include "core/text.h"

namespace tamvio::domain::pricing {

using core::IntMath;

void BulkEdits::set(std::string_view itemId, std::string_view field, const Value& newValue,
                    const Value& currentValue) {
  const std::string item(itemId);
  if (newValue == currentValue) {
    const auto found = pending_.find(item);
    if (found == pending_.end()) return;
    found->erase(std::string(field));
    // An item left without fields must go too, since `count` counts the items held and `updates`
    // would emit an empty entry.
    if (found->empty()) pending_.erase(item);
    return;
  }
  if (!pending_.contains(item)) pending_[item] = core::JsonObject::object();
  pending_[item][std::string(field)] = newValue;
}

BulkEdits::Value BulkEdits::valueOf(std::string_view itemId, std::string_view field, const Value& currentValue) const {
  const auto item = pending_.find(itemId);
  if (item == pending_.end()) return currentValue;
  const auto found = item->find(field);
  return found == item->end() ? currentValue : *found;
}

bool BulkEdits::changed(std::string_view itemId, std::string_view field) const {
  const auto item = pending_.find(itemId);
  return item != pending_.end() && item->contains(field);
}

core::JsonObject BulkEdits::updates(
    const std::map<std::string, std::optional<std::int64_t>>& currentMrpDiscountBp) const {
  core::JsonObject out = core::JsonObject::object();
  for (const auto& [itemId, fields] : pending_.items()) {
    // Works on a copy, so the extra null column never shows up as a pending edit.
    core::JsonObject columns = fields;
    if (columns.contains("sale_price_paise")) {
      const auto found = currentMrpDiscountBp.find(itemId);
      if (found != currentMrpDiscountBp.end() && found->second) columns["sale_mrp_discount_bp"] = nullptr;
    }
    out[itemId] = std::move(columns);
  }
  return out;
}

// Reads "-7.25%" as -725 and "+12.5 %" as 1250. The sign is captured apart from the digits and
// applied last, so "-0.50" keeps its minus although its whole part is 0.
std::optional<std::int64_t> BulkEdits::parsePercent(std::string_view typed) {
  // Unicode white space spelled out: the regex's own \s is ASCII only.
  static const core::Regex pattern = core::Regex::whole(
      R"(([+-]?)[\s\x{85}\x{A0}\x{1680}\x{2000}-\x{200A}\x{2028}\x{2029}\x{202F}\x{205F}\x{3000}\x{FEFF}]*)"
      R"(([0-9]{1,4})(?:\.([0-9]{1,2}))?)"
      R"([\s\x{85}\x{A0}\x{1680}\x{2000}-\x{200A}\x{2028}\x{2029}\x{202F}\x{205F}\x{3000}\x{FEFF}]*%?)");
  const std::string text = core::trim(typed);
  const auto groups = pattern.match(text);
  if (!groups) return std::nullopt;
  const std::int64_t value = core::scaledDecimal(*(*groups)[2], (*groups)[3], 2);
  return *(*groups)[1] == "-" ? -value : value;
}

// For 9999 paise and +1250 bp: 9999 x 11250 = 112488750, which divided by 10000 rounds to 11249. A
// change below -10000 bp makes the product negative, and the result is then held at 0.
std::int64_t BulkEdits::byPercent(std::int64_t pricePaise, std::int64_t changeBp) {
  const std::int64_t scaled = IntMath::mul(pricePaise, IntMath::add(changeBp, 10000));
  return std::max<std::int64_t>(IntMath::divHalfAway(scaled, 10000), 0);
}

}  // namespace tamvio::domain::pricing
