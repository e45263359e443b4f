#pragma once
// A move of goods from one place of the business to another. Its stock effect
// lies in the movements that it makes; only a cancel changes the row afterwards.
// Dates are yyyy-MM-dd text.
#include "data/local/sql/table.h"

namespace tamvio::data::local {

#define TAMVIO_STOCK_TRANSFERS_COLUMNS(C)                            \
  /* NULL when there is none. */                                     \
  C(firmId, "firm_id", Text, Null, "", None)                         \
  C(id, "id", Text, NotNull, "", None)                               \
  /* Text: "TRF-", the series code, "-" and at least four digits. */ \
  C(number, "number", Text, NotNull, "", None)                       \
  C(transferDate, "transfer_date", Text, NotNull, "", None)          \
  /* NULL = the main place, as for `to_godown_id`. */                \
  C(fromGodownId, "from_godown_id", Text, Null, "", None)            \
  C(toGodownId, "to_godown_id", Text, Null, "", None)                \
  C(note, "note", Text, Null, "", None)                              \
  /* "final" or "cancelled". */                                      \
  C(status, "status", Text, NotNull, "'final'", None)                \
  C(cancelledAt, "cancelled_at", Timestamp, Null, "", None)          \
  C(createdBy, "created_by", Text, Null, "", None)
TAMVIO_TABLE(StockTransfer, StockTransfersCompanion, "stock_transfers", "id", true, TAMVIO_STOCK_TRANSFERS_COLUMNS)

}  // namespace tamvio::data::local
