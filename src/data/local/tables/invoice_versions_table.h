#pragma once
// A document as it was before one edit: its header and lines as one JSON
// snapshot. Written once per replaced version (name-based id), never updated.
#include "data/local/sql/table.h"

namespace tamvio::data::local {

#define TAMVIO_INVOICE_VERSIONS_COLUMNS(C)                                             \
  C(id, "id", Text, NotNull, "", None)                                                 \
  C(invoiceId, "invoice_id", Text, NotNull, "", None)                                  \
  /* The version this row keeps (the one before the edit). */                          \
  C(version, "version", Integer, NotNull, "", None)                                    \
  /* Compact JSON {"invoice": row JSON, "lines": [row JSON, ...]}: a stored format. */ \
  C(snapshot, "snapshot", Text, NotNull, "", None)                                     \
  C(replacedBy, "replaced_by", Text, Null, "", None)                                   \
  C(replacedByName, "replaced_by_name", Text, Null, "", None)                          \
  C(replacedAt, "replaced_at", Timestamp, NotNull, "", None)
TAMVIO_TABLE(InvoiceVersion, InvoiceVersionsCompanion, "invoice_versions", "id", true, TAMVIO_INVOICE_VERSIONS_COLUMNS)

}  // namespace tamvio::data::local
