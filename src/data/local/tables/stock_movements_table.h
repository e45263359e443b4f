#pragma once
// One change of an item's stock. Append-only, except a hand adjustment, which
// is upserted on its own id: an item's stock is the sum of `qty_delta_milli`.
// Dates are yyyy-MM-dd text.
#include "data/local/sql/table.h"

namespace tamvio::data::local {

#define TAMVIO_STOCK_MOVEMENTS_COLUMNS(C)                                          \
  C(id, "id", Text, NotNull, "", None)                                             \
  C(itemId, "item_id", Text, NotNull, "", None)                                    \
  /* Signed thousandths of the item's stock unit: above 0 in, below 0 out. */      \
  C(qtyDeltaMilli, "qty_delta_milli", Integer, NotNull, "", None)                  \
  /* Stored stock-kind code, or "adjustment". */                                   \
  C(kind, "kind", Text, NotNull, "", None)                                         \
  /* NULL for a stock adjustment. */                                               \
  C(sourceId, "source_id", Text, Null, "", None)                                   \
  C(batchId, "batch_id", Text, Null, "", None)                                     \
  /* Compact JSON array of serial texts; NULL when none (never an empty array). */ \
  C(serials, "serials", Text, Null, "", None)                                      \
  C(occurredOn, "occurred_on", Text, NotNull, "", None)                            \
  C(note, "note", Text, Null, "", None)                                            \
  C(createdBy, "created_by", Text, Null, "", None)                                 \
  /* NULL = the main place. */                                                     \
  C(godownId, "godown_id", Text, Null, "", None)                                   \
  /* NULL = the business's first firm. */                                          \
  C(firmId, "firm_id", Text, Null, "", None)
TAMVIO_TABLE(StockMovement, StockMovementsCompanion, "stock_movements", "id", true, TAMVIO_STOCK_MOVEMENTS_COLUMNS)

}  // namespace tamvio::data::local
