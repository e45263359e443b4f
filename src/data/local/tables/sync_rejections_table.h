#pragma once
// This device's own operations that the server refused: one row per refused
// operation id, kept until the user retries or renumbers it. A row without a
// payload or a clock stamp (stored before those columns existed) cannot be
// queued again. Never synced itself.
#include "data/local/sql/table.h"

namespace tamvio::data::local {

#define TAMVIO_SYNC_REJECTIONS_COLUMNS(C)                                     \
  C(opId, "op_id", Text, NotNull, "", None)                                   \
  C(entity, "entity", Text, NotNull, "", None)                                \
  C(entityId, "entity_id", Text, NotNull, "", None)                           \
  C(opType, "op_type", Text, NotNull, "", None)                               \
  /* the server's reason code, or "rejected" when it gave none */             \
  C(reason, "reason", Text, NotNull, "", None)                                \
  /* JSON text of the server's "errors"; NULL when it sent none */            \
  C(details, "details", Text, Null, "", None)                                 \
  /* when this device recorded the refusal */                                 \
  C(at, "at", Timestamp, NotNull, "", None)                                   \
  /* JSON text of the payload; the renumbered one after a renumbering */      \
  C(payload, "payload", Text, Null, "", None)                                 \
  C(hlc, "hlc", Text, Null, "", None)                                         \
  C(userId, "user_id", Text, Null, "", None)
TAMVIO_TABLE(SyncRejection, SyncRejectionsCompanion, "sync_rejections", "op_id", true, TAMVIO_SYNC_REJECTIONS_COLUMNS)

}  // namespace tamvio::data::local
