#pragma once
// What one transfer moves, one row per line, never changed after the create.
// `position` counts from 0.
#include "data/local/sql/table.h"

namespace tamvio::data::local {

#define TAMVIO_STOCK_TRANSFER_LINES_COLUMNS(C)                                     \
  C(id, "id", Text, NotNull, "", None)                                             \
  C(transferId, "transfer_id", Text, NotNull, "", None)                            \
  C(itemId, "item_id", Text, NotNull, "", None)                                    \
  C(position, "position", Integer, NotNull, "", None)                              \
  /* Thousandths of the item's stock unit. */                                      \
  C(qtyMilli, "qty_milli", Integer, NotNull, "", None)                             \
  C(batchId, "batch_id", Text, Null, "", None)                                     \
  /* Compact JSON array of serial texts; NULL when none (never an empty array). */ \
  C(serials, "serials", Text, Null, "", None)
TAMVIO_TABLE(StockTransferLine, StockTransferLinesCompanion, "stock_transfer_lines", "id", true, TAMVIO_STOCK_TRANSFER_LINES_COLUMNS)

}  // namespace tamvio::data::local
