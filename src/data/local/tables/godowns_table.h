#pragma once
// The stock places besides the main godown (which has no row: a stock row
// without a godown id belongs to it): store rooms, warehouses and vans.
// Clock-merged field by field; never deleted, switched off with `is_active`.
#include "data/local/sql/table.h"

namespace tamvio::data::local {

// The clock columns stand before `firm_id` and the contact columns, which
// came later: a stored column order.
#define TAMVIO_GODOWNS_COLUMNS(C)                                                   \
  C(id, "id", Text, NotNull, "", None)                                              \
  C(name, "name", Text, NotNull, "", None)                                          \
  /* "godown" or "van" */                                                           \
  C(kind, "kind", Text, NotNull, "'godown'", None)                                  \
  C(isActive, "is_active", Boolean, NotNull, "1", None)                             \
  /* newest clock stamp merged into the row */                                      \
  C(hlc, "hlc", Text, Null, "", None)                                               \
  /* JSON object: payload key -> clock stamp of its last write */                   \
  C(fieldHlcs, "field_hlcs", Text, NotNull, "'{}'", None)                           \
  /* NULL: no firm of its own; stock counts for the firm the user works in */       \
  C(firmId, "firm_id", Text, Null, "", None)                                        \
  C(phone, "phone", Text, Null, "", None)                                           \
  C(email, "email", Text, Null, "", None)                                           \
  C(gstin, "gstin", Text, Null, "", None)                                           \
  C(pincode, "pincode", Text, Null, "", None)                                       \
  C(address, "address", Text, Null, "", None)
TAMVIO_TABLE(Godown, GodownsCompanion, "godowns", "id", true, TAMVIO_GODOWNS_COLUMNS)

}  // namespace tamvio::data::local
