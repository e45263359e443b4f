#pragma once
// The GST rate groups that items and charges are taxed at, each with its
// total rate and the list of its components. Clock-merged field by field;
// never deleted, switched off with `is_active`.
#include "data/local/sql/table.h"

namespace tamvio::data::local {

#define TAMVIO_TAX_RATES_COLUMNS(C)                                                 \
  C(id, "id", Text, NotNull, "", None)                                              \
  C(label, "label", Text, NotNull, "", None)                                        \
  /* total GST rate in basis points (1800 = 18 %) */                                \
  C(rateBp, "rate_bp", Integer, NotNull, "", None)                                  \
  C(isActive, "is_active", Boolean, NotNull, "1", None)                             \
  /* JSON array of `tax_components` ids; NULL: no components yet */                 \
  C(parts, "parts", Text, Null, "", None)                                           \
  /* 0 % groups only: NULL nil rated, "exempt" or "non_gst" */                      \
  C(supplyKind, "supply_kind", Text, Null, "", None)                                \
  /* newest clock stamp merged into the row */                                      \
  C(hlc, "hlc", Text, Null, "", None)                                               \
  /* JSON object: payload key -> clock stamp of its last write */                   \
  C(fieldHlcs, "field_hlcs", Text, NotNull, "'{}'", None)
TAMVIO_TABLE(TaxRate, TaxRatesCompanion, "tax_rates", "id", true, TAMVIO_TAX_RATES_COLUMNS)

}  // namespace tamvio::data::local
