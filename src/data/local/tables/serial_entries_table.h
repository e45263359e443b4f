#pragma once
// One serial number moved in or out by one stock movement. Append-only: a serial
// is in stock while the sum of its `direction` for its item is above 0.
// Dates are yyyy-MM-dd text.
#include "data/local/sql/table.h"

namespace tamvio::data::local {

#define TAMVIO_SERIAL_ENTRIES_COLUMNS(C)                   \
  /* The movement id, ":" and the serial. */               \
  C(id, "id", Text, NotNull, "", None)                     \
  C(itemId, "item_id", Text, NotNull, "", None)            \
  C(serial, "serial", Text, NotNull, "", None)             \
  /* 1 in, -1 out. */                                      \
  C(direction, "direction", Integer, NotNull, "", None)    \
  C(occurredOn, "occurred_on", Text, NotNull, "", None)    \
  /* NULL for transfers, opening stock and adjustments. */ \
  C(invoiceId, "invoice_id", Text, Null, "", None)         \
  C(kind, "kind", Text, NotNull, "", None)
TAMVIO_TABLE(SerialEntry, SerialEntriesCompanion, "serial_entries", "id", true, TAMVIO_SERIAL_ENTRIES_COLUMNS)

}  // namespace tamvio::data::local
