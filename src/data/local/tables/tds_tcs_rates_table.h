#pragma once
// The TDS and TCS rates that a bill or a party can carry (a bill keeps its own
// copy of the rate it used). The kind never changes after the create; never
// deleted, switched off with `is_active`.
#include "data/local/sql/table.h"

namespace tamvio::data::local {

// `kind` stands before `name`: a stored column order.
#define TAMVIO_TDS_TCS_RATES_COLUMNS(C)                                             \
  C(id, "id", Text, NotNull, "", None)                                              \
  /* "tds" or "tcs" */                                                              \
  C(kind, "kind", Text, NotNull, "", None)                                          \
  C(name, "name", Text, NotNull, "", None)                                          \
  /* thousandths of a percent, 1 to 100000 (100 %) */                               \
  C(rateMilliPct, "rate_milli_pct", Integer, NotNull, "", None)                     \
  C(isActive, "is_active", Boolean, NotNull, "1", None)                             \
  /* newest clock stamp merged into the row */                                      \
  C(hlc, "hlc", Text, Null, "", None)                                               \
  /* JSON object: payload key -> clock stamp of its last write */                   \
  C(fieldHlcs, "field_hlcs", Text, NotNull, "'{}'", None)
TAMVIO_TABLE(TdsTcsRate, TdsTcsRatesCompanion, "tds_tcs_rates", "id", true, TAMVIO_TDS_TCS_RATES_COLUMNS)

}  // namespace tamvio::data::local
