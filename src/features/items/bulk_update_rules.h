#pragma once
// The rules of the bulk update table, without Qt: its columns and the item
// column each one edits, what a cell shows, reading a typed cell with the
// item form's checks, the per-column filters, and the changed columns of
// every edited item as one save takes them.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json_object.h"
#include "data/local/tables/items_table.h"
#include "data/local/tables/tax_rates_table.h"
#include "domain/pricing/bulk_edits.h"

namespace tamvio::l10n {
class ItemsTexts;
}

namespace tamvio::features::items {

enum class BulkColumn { name = 0, salePrice, purchasePrice, mrp, gst, hsn, category, unit };
inline constexpr std::size_t kBulkColumns = 8;

// "name", "sale", "purchase", "mrp", "gst", "hsn", "category", "unit": the
// end of the column's object names.
std::string_view bulkColumnKey(BulkColumn column);
// The item column a cell edits; empty for the columns shown only.
std::string_view bulkField(BulkColumn column);
bool bulkEditable(BulkColumn column);

// The stored value of the cell's column (null where the item has none).
domain::pricing::BulkEdits::Value storedValue(const data::local::Item& item, BulkColumn column);
// A value as the cell shows it: money as "12.50", a tax rate as its label.
std::string bulkCellText(BulkColumn column, const domain::pricing::BulkEdits::Value& value,
                         const std::vector<data::local::TaxRate>& rates);

// A typed cell read as the item form reads the field: the value to keep, or
// the message that marks the cell.
struct BulkCellRead {
  std::optional<domain::pricing::BulkEdits::Value> value;
  std::string problem;
};
BulkCellRead readBulkCell(const l10n::ItemsTexts& texts, BulkColumn column, std::string_view typed,
                          const std::vector<data::local::TaxRate>& rates);

// The filter text per column; a row stays when every filled one is found in
// its cell, without regard to case.
using BulkFilters = std::array<std::string, kBulkColumns>;
bool bulkRowShown(const std::array<std::string, kBulkColumns>& cells, const BulkFilters& filters);

// The columns to write per changed item, for `bulkUpdateItems`; a new sale
// price also ends an MRP-linked discount.
std::vector<std::pair<std::string, core::JsonObject>> bulkChanges(const domain::pricing::BulkEdits& edits,
                                                                  const std::vector<data::local::Item>& items);

}  // namespace tamvio::features::items
