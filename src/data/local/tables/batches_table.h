#pragma once
// The batches of batch-tracked items. The id is derived from the item id and
// the normal batch number, so one batch of one item has one row on every
// device; `item_id` and `number` never change, and no batch is deleted.
// Stock is no column: it is the sum of the batch's stock movements.
#include "data/local/sql/table.h"

namespace tamvio::data::local {

#define TAMVIO_BATCHES_COLUMNS(C)                                                   \
  C(id, "id", Text, NotNull, "", None)                                              \
  C(itemId, "item_id", Text, NotNull, "", None)                                     \
  /* normal form: trimmed, single spaces, upper case */                             \
  C(number, "number", Text, NotNull, "", None)                                      \
  /* yyyy-MM-dd */                                                                  \
  C(expiryOn, "expiry_on", Text, Null, "", None)                                    \
  /* yyyy-MM-dd */                                                                  \
  C(mfgOn, "mfg_on", Text, Null, "", None)                                          \
  /* paise */                                                                       \
  C(mrpPaise, "mrp_paise", Integer, Null, "", None)                                 \
  /* newest clock stamp merged into the row */                                      \
  C(hlc, "hlc", Text, Null, "", None)                                               \
  /* JSON object: "expiry_on", "mfg_on", "mrp_paise" -> stamp of last write */      \
  C(fieldHlcs, "field_hlcs", Text, NotNull, "'{}'", None)
TAMVIO_TABLE(Batche, BatchesCompanion, "batches", "id", true, TAMVIO_BATCHES_COLUMNS)

}  // namespace tamvio::data::local
