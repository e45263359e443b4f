#pragma once
// GST returns marked as filed: one row per month and return, with its id
// derived from both, so it is the same row on every device. `period` and
// `return_type` never change; unmarking sets `deleted_at` under the clock
// key "deleted_at", and marking again clears it.
#include "data/local/sql/table.h"

namespace tamvio::data::local {

#define TAMVIO_GST_FILINGS_COLUMNS(C)                                               \
  C(id, "id", Text, NotNull, "", None)                                              \
  /* yyyy-MM */                                                                     \
  C(period, "period", Text, NotNull, "", None)                                      \
  /* "gstr1" or "gstr3b" */                                                         \
  C(returnType, "return_type", Text, NotNull, "", None)                             \
  /* yyyy-MM-dd */                                                                  \
  C(filedOn, "filed_on", Text, NotNull, "", None)                                   \
  /* acknowledgement reference number, trimmed; NULL: not given */                  \
  C(arn, "arn", Text, Null, "", None)                                               \
  /* NULL while the month counts as filed */                                        \
  C(deletedAt, "deleted_at", Timestamp, Null, "", None)                             \
  /* newest clock stamp merged into the row */                                      \
  C(hlc, "hlc", Text, Null, "", None)                                               \
  /* JSON object: payload key ("deleted_at" too) -> stamp of its last write */      \
  C(fieldHlcs, "field_hlcs", Text, NotNull, "'{}'", None)
TAMVIO_TABLE(GstFiling, GstFilingsCompanion, "gst_filings", "id", true, TAMVIO_GST_FILINGS_COLUMNS)

}  // namespace tamvio::data::local
