#pragma once
// The business's customers and suppliers. Clock-merged field by field;
// soft-deleted by `deleted_at` (set and cleared only by a clocked delete or
// restore, never through a partial row). The balance is no column: it is the
// sum of the party's ledger entries.
#include "data/local/sql/table.h"

namespace tamvio::data::local {

#define TAMVIO_PARTIES_COLUMNS(C)                                                   \
  C(id, "id", Text, NotNull, "", None)                                              \
  C(name, "name", Text, NotNull, "", None)                                          \
  /* "customer", "supplier" or "both" */                                            \
  C(type, "type", Text, NotNull, "'customer'", None)                                \
  C(phone, "phone", Text, Null, "", None)                                           \
  /* billing address */                                                             \
  C(address, "address", Text, Null, "", None)                                       \
  C(pincode, "pincode", Text, Null, "", None)                                       \
  /* two-digit GST state code */                                                    \
  C(stateCode, "state_code", Text, Null, "", None)                                  \
  C(gstin, "gstin", Text, Null, "", None)                                           \
  C(shippingAddress, "shipping_address", Text, Null, "", None)                      \
  C(gstAddress, "gst_address", Text, Null, "", None)                                \
  C(category, "category", Text, Null, "", None)                                     \
  /* paise; NULL: no limit */                                                       \
  C(creditLimitPaise, "credit_limit_paise", Integer, Null, "", None)                \
  /* "percent" or "amount"; NULL: earns no commission */                            \
  C(commissionKind, "commission_kind", Text, Null, "", None)                        \
  /* basis points for "percent", paise per bill for "amount" */                     \
  C(commissionValue, "commission_value", Integer, Null, "", None)                   \
  /* NULL: no price list */                                                         \
  C(priceListId, "price_list_id", Text, Null, "", None)                             \
  C(pan, "pan", Text, Null, "", None)                                               \
  /* the `tds_tcs_rates` row a new sale bill starts with while TDS is on */         \
  C(tdsRateId, "tds_rate_id", Text, Null, "", None)                                 \
  /* NULL for a live party */                                                       \
  C(deletedAt, "deleted_at", Timestamp, Null, "", None)                             \
  /* newest clock stamp merged into the row */                                      \
  C(hlc, "hlc", Text, Null, "", None)                                               \
  /* JSON object: payload key ("deleted_at" too) -> stamp of its last write */      \
  C(fieldHlcs, "field_hlcs", Text, NotNull, "'{}'", None)
TAMVIO_TABLE(Party, PartiesCompanion, "parties", "id", true, TAMVIO_PARTIES_COLUMNS)

}  // namespace tamvio::data::local
