#pragma once
// The single taxes that rate groups are made of (CGST, SGST, UTGST, IGST at
// one rate each, and the exempt component). Kind and rate never change after
// the create; never deleted, switched off with `is_active`.
#include "data/local/sql/table.h"

namespace tamvio::data::local {

#define TAMVIO_TAX_COMPONENTS_COLUMNS(C)                                            \
  C(id, "id", Text, NotNull, "", None)                                              \
  C(label, "label", Text, NotNull, "", None)                                        \
  /* "cgst", "sgst", "utgst", "igst" or "exempt" */                                 \
  C(kind, "kind", Text, NotNull, "", None)                                          \
  /* thousandths of a percent (9000 = 9 %); 0 for "exempt" */                       \
  C(rateMilliPct, "rate_milli_pct", Integer, NotNull, "", None)                     \
  C(isActive, "is_active", Boolean, NotNull, "1", None)                             \
  /* newest clock stamp merged into the row */                                      \
  C(hlc, "hlc", Text, Null, "", None)                                               \
  /* JSON object: payload key -> clock stamp of its last write */                   \
  C(fieldHlcs, "field_hlcs", Text, NotNull, "'{}'", None)
TAMVIO_TABLE(TaxComponent, TaxComponentsCompanion, "tax_components", "id", true, TAMVIO_TAX_COMPONENTS_COLUMNS)

}  // namespace tamvio::data::local
