#pragma once
// Named price lists that a party can be put on. Clock-merged field by field;
// soft-deleted by `deleted_at` under the clock key "deleted_at". A deleted
// list keeps its row and its prices.
#include "data/local/sql/table.h"

namespace tamvio::data::local {

#define TAMVIO_PRICE_LISTS_COLUMNS(C)                                               \
  C(id, "id", Text, NotNull, "", None)                                              \
  C(name, "name", Text, NotNull, "", None)                                          \
  /* NULL while the list is in use */                                               \
  C(deletedAt, "deleted_at", Timestamp, Null, "", None)                             \
  /* newest clock stamp merged into the row */                                      \
  C(hlc, "hlc", Text, Null, "", None)                                               \
  /* JSON object: "name", "deleted_at" -> clock stamp of the last write */          \
  C(fieldHlcs, "field_hlcs", Text, NotNull, "'{}'", None)
TAMVIO_TABLE(PriceList, PriceListsCompanion, "price_lists", "id", true, TAMVIO_PRICE_LISTS_COLUMNS)

}  // namespace tamvio::data::local
