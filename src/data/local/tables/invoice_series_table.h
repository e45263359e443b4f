#pragma once
// A numbering series of documents: a document's number counts within one
// series, and the series gives the prefix printed before it. A row changes only
// by another create of the same id.
#include "data/local/sql/table.h"

namespace tamvio::data::local {

#define TAMVIO_INVOICE_SERIES_COLUMNS(C)                       \
  C(id, "id", Text, NotNull, "", None)                         \
  C(prefix, "prefix", Text, NotNull, "", None)                 \
  C(ownerDeviceId, "owner_device_id", Text, NotNull, "", None)
TAMVIO_TABLE(InvoiceSery, InvoiceSeriesCompanion, "invoice_series", "id", true, TAMVIO_INVOICE_SERIES_COLUMNS)

}  // namespace tamvio::data::local
