/*
 * Translates between stored item values, the text of a table cell and the updates that a save
 * writes. storedValue and bulkCellText lead from an item to its shown text, and readBulkCell leads
 * from typed text back to a value or a message. bulkField ties the two ways together: its empty
 * result makes a column read-only. Money is held in paise and tax rates as ids, with null standing
 * for a field the item does not have.
 */
#include "features/items/bulk_update_rules.h"

#include <algorithm>
#include <map>

#include "core/text.h"
#include "features/items/item_form_model.h"
#include "l10n/areas/items.h"

namespace tamvio::features::items {

using Value = domain::pricing::BulkEdits::Value;

namespace {

template <typename T>
Value valueOrNull(const std::optional<T>& value) {
  return value ? Value(*value) : Value(nullptr);
}

// The rate typed as a percent ("18", "18%", "12.5"), in basis points.
std::optional<std::int64_t> typedRateBp(std::string_view typed) {
  // Trimming again after the percent sign lets "18 %" pass. Basis points are hundredths of a
  // percent just as paise are hundredths of a rupee, so the money reader serves both: "18" gives
  // 1800 and "12.5" gives 1250.
  std::string text = core::trim(typed);
  if (!text.empty() && text.back() == '%') text = core::trim(text.substr(0, text.size() - 1));
  return paiseOf(text);
}

}  // namespace

std::string_view bulkColumnKey(BulkColumn column) {
  switch (column) {
    case BulkColumn::name: return "name";
    case BulkColumn::salePrice: return "sale";
    case BulkColumn::purchasePrice: return "purchase";
    case BulkColumn::mrp: return "mrp";
    case BulkColumn::gst: return "gst";
    case BulkColumn::hsn: return "hsn";
    case BulkColumn::category: return "category";
    case BulkColumn::unit: return "unit";
  }
  return {};
}

// A column given a field here becomes editable at once, so it also needs a case in readBulkCell;
// otherwise typed text yields neither a value nor a message and the cell is marked with an empty
// problem.
std::string_view bulkField(BulkColumn column) {
  switch (column) {
    case BulkColumn::salePrice: return "sale_price_paise";
    case BulkColumn::purchasePrice: return "purchase_price_paise";
    case BulkColumn::mrp: return "mrp_paise";
    case BulkColumn::gst: return "tax_rate_id";
    case BulkColumn::hsn: return "hsn_sac";
    case BulkColumn::category: return "category";
    case BulkColumn::name:
    case BulkColumn::unit: break;
  }
  return {};
}

bool bulkEditable(BulkColumn column) { return !bulkField(column).empty(); }

Value storedValue(const data::local::Item& item, BulkColumn column) {
  switch (column) {
    case BulkColumn::name: return item.name;
    case BulkColumn::salePrice: return item.salePricePaise;
    case BulkColumn::purchasePrice: return valueOrNull(item.purchasePricePaise);
    case BulkColumn::mrp: return valueOrNull(item.mrpPaise);
    case BulkColumn::gst: return valueOrNull(item.taxRateId);
    case BulkColumn::hsn: return valueOrNull(item.hsnSac);
    case BulkColumn::category: return valueOrNull(item.category);
    // The base unit wins where the item has one.
    case BulkColumn::unit: return item.baseUnit.value_or(item.unit);
  }
  return nullptr;
}

std::string bulkCellText(BulkColumn column, const Value& value, const std::vector<data::local::TaxRate>& rates) {
  // Null has to leave first, since the conversions below expect a number or a string.
  if (value.is_null()) return {};
  switch (column) {
    case BulkColumn::salePrice:
    case BulkColumn::purchasePrice:
    case BulkColumn::mrp: return plainMoney(value.get<std::int64_t>());
    case BulkColumn::gst: {
      const auto id = value.get<std::string>();
      // Inactive rates are searched too, so an item still on one shows its label, although
      // readBulkCell would not accept that label as new input. An id missing from the list shows
      // as an empty cell.
      const auto rate = std::find_if(rates.begin(), rates.end(), [&](const auto& r) { return r.id == id; });
      return rate == rates.end() ? std::string() : rate->label;
    }
    default: return value.get<std::string>();
  }
}

// A cleared optional field returns a value that holds null, which is different from returning no
// value: the first is an edit that empties the field, the second marks the cell. Callers must
// therefore test whether the optional is set, not whether its content is null.
BulkCellRead readBulkCell(const l10n::ItemsTexts& texts, BulkColumn column, std::string_view typed,
                          const std::vector<data::local::TaxRate>& rates) {
  const std::string text = core::trim(typed);
  switch (column) {
    case BulkColumn::salePrice:
    case BulkColumn::purchasePrice:
    case BulkColumn::mrp: {
      // Only the sale price is required, as on the item form.
      if (text.empty() && column != BulkColumn::salePrice) return {.value = Value(nullptr)};
      const auto paise = paiseOf(text);
      // Zero is accepted; only unreadable and negative amounts are refused.
      if (!paise || *paise < 0) return {.problem = texts.invalidAmount()};
      return {.value = Value(*paise)};
    }
    case BulkColumn::gst: {
      if (text.empty()) return {.value = Value(nullptr)};
      // A rate's own label, or its percent; only the business's active rates.
      // A bare percent means the plain rate, not an exempt or nil kind of the same.
      const std::string label = core::lowerCase(text);
      // Labels are compared before percents, so a rate that carries a supply kind can still be
      // chosen by typing its full label.
      for (const auto& rate : rates) {
        if (rate.isActive && core::lowerCase(rate.label) == label) return {.value = Value(rate.id)};
      }
      const auto bp = typedRateBp(text);
      // Typing "18%" looks for 1800 basis points and takes the first active rate in list order
      // that has no supply kind. If the percent could not be read, bp is empty, nothing matches
      // and the message below is returned.
      for (const auto& rate : rates) {
        if (rate.isActive && !rate.supplyKind && bp && rate.rateBp == *bp) return {.value = Value(rate.id)};
      }
      return {.problem = texts.ipUnknownGst()};
    }
    case BulkColumn::hsn:
      if (text.empty()) return {.value = Value(nullptr)};
      if (!hsnShape(text)) return {.problem = texts.invalidHsn()};
      return {.value = Value(text)};
    case BulkColumn::category:
      if (text.empty()) return {.value = Value(nullptr)};
      // Any text is taken, without a check against the categories already in use.
      return {.value = Value(text)};
    case BulkColumn::name:
    case BulkColumn::unit: break;
  }
  return {};
}

// Each cell with a filled filter must have its text in the array, as rowCells ensures; the others
// may be empty. Filters "18" on gst and "rice" on category keep a row only if both are found, and
// a filter of blanks alone counts as none.
bool bulkRowShown(const std::array<std::string, kBulkColumns>& cells, const BulkFilters& filters) {
  for (std::size_t i = 0; i < kBulkColumns; ++i) {
    const std::string wanted = core::lowerCase(core::trim(filters[i]));
    if (wanted.empty()) continue;
    if (core::lowerCase(cells[i]).find(wanted) == std::string::npos) return false;
  }
  return true;
}

std::vector<std::pair<std::string, core::JsonObject>> bulkChanges(const domain::pricing::BulkEdits& edits,
                                                                  const std::vector<data::local::Item>& items) {
  // Holds only the items that have an MRP-linked discount, so a missing id means there is none to
  // end.
  std::map<std::string, std::optional<std::int64_t>> discounts;
  for (const auto& item : items) {
    if (item.saleMrpDiscountBp) discounts.emplace(item.id, item.saleMrpDiscountBp);
  }
  std::vector<std::pair<std::string, core::JsonObject>> changes;
  const core::JsonObject updates = edits.updates(discounts);
  // The updates are an object keyed by item id; each entry becomes one pair of the id and the
  // columns to write.
  for (auto it = updates.begin(); it != updates.end(); ++it) changes.emplace_back(it.key(), it.value());
  return changes;
}

}  // namespace tamvio::features::items
