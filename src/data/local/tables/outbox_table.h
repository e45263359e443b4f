#pragma once
// The queue of this device's own operation records that the server has not
// yet acknowledged, read in `seq` order. `seq` is given by SQLite and never
// reused; one row per operation id. Never synced itself.
#include "data/local/sql/table.h"

namespace tamvio::data::local {

#define TAMVIO_OUTBOX_COLUMNS(C)                            \
  C(seq, "seq", Integer, NotNull, "", AutoIncrement)        \
  C(opId, "op_id", Text, NotNull, "", Unique)               \
  C(entity, "entity", Text, NotNull, "", None)              \
  C(entityId, "entity_id", Text, NotNull, "", None)         \
  C(opType, "op_type", Text, NotNull, "", None)             \
  /* JSON text of the record's payload object */            \
  C(payload, "payload", Text, NotNull, "", None)            \
  /* the record's own clock stamp */                        \
  C(hlc, "hlc", Text, NotNull, "", None)                    \
  /* NULL when the record names no user */                  \
  C(userId, "user_id", Text, Null, "", None)
TAMVIO_TABLE(OutboxData, OutboxCompanion, "outbox", "seq", false, TAMVIO_OUTBOX_COLUMNS)

}  // namespace tamvio::data::local
