#pragma once
// The detail cells of a bill row (HSN/SAC, model number, MRP, description,
// the custom fields, a batch, expiry and manufacture months and serial text
// typed by hand): which a row has, the text each starts with, what a typed
// text does to the row and whether it fails the cell's check.
#include <optional>
#include <string>
#include <string_view>

#include <vector>

#include "domain/batches/batch_stock.h"
#include "domain/products/product_settings.h"
#include "features/bill/rules/bill_draft.h"

namespace tamvio::domain::tax {
struct LineResult;
}

namespace tamvio::features::billpage {

// Keys "hsn", "model_no", "mrp", "description", "field_1" to "field_6",
// "batch", "expiry", "mfg", "serials". A custom field has a cell while its
// slot has a name; the batch cells only on rows whose item does not track
// batches, "serials" only where the item does not track serial numbers.
bool hasDetailCell(const BillRow& row, std::string_view key, const domain::products::ProductSettings& settings);
// What the cell shows when it is made: the row's value, else the item's.
std::string detailCellStart(const BillRow& row, std::string_view key,
                            const domain::products::ProductSettings& settings);
// The typed text, trimmed, into the row's HSN/SAC or details; an empty text
// (or for the MRP and the months, one that does not read) removes the value.
void typeDetailCell(BillRow& row, std::string_view key, std::string_view text,
                    const domain::products::ProductSettings& settings);
// A non-blank text the cell cannot take: an MRP that is no amount, a month
// that is no month and year.
bool detailCellRefuses(std::string_view key, std::string_view text);

// The read-only text of a grid cell: what the row, its item, its batch (among
// `batches` of the item) or its tax line (null when it has none) holds for
// the column; empty for a column it has nothing for.
std::string rowCellText(const BillRow& row, std::string_view key, const domain::tax::LineResult* line,
                        const std::vector<domain::batches::BatchStock>& batches,
                        const domain::products::ProductSettings& settings);

}  // namespace tamvio::features::billpage
