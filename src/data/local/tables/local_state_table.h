#pragma once
// Device-local bookkeeping values by name (pull cursor, firm scope, restore
// and renumbering marks): at most one row per key. Never synced itself.
#include "data/local/sql/table.h"

namespace tamvio::data::local {

#define TAMVIO_LOCAL_STATE_COLUMNS(C)       \
  C(key, "key", Text, NotNull, "", None)    \
  C(value, "value", Text, NotNull, "", None)
TAMVIO_TABLE(LocalStateData, LocalStateCompanion, "local_state", "key", true, TAMVIO_LOCAL_STATE_COLUMNS)

}  // namespace tamvio::data::local
