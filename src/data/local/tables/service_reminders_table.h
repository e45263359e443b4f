#pragma once
// The follow-up state of a sold bill line whose item asks for a service:
// done, or snoozed until a date. The id is derived from the line's id, so a
// line has one row on every device; a line without a row is open.
// `invoice_line_id` never changes and no row is deleted.
#include "data/local/sql/table.h"

namespace tamvio::data::local {

#define TAMVIO_SERVICE_REMINDERS_COLUMNS(C)                                         \
  C(id, "id", Text, NotNull, "", None)                                              \
  C(invoiceLineId, "invoice_line_id", Text, NotNull, "", None)                      \
  /* yyyy-MM-dd; NULL while not done */                                             \
  C(doneOn, "done_on", Text, Null, "", None)                                        \
  /* yyyy-MM-dd; NULL when not snoozed */                                           \
  C(snoozedUntil, "snoozed_until", Text, Null, "", None)                            \
  /* newest clock stamp merged into the row */                                      \
  C(hlc, "hlc", Text, Null, "", None)                                               \
  /* JSON object: "done_on", "snoozed_until" -> stamp of the last write */          \
  C(fieldHlcs, "field_hlcs", Text, NotNull, "'{}'", None)
TAMVIO_TABLE(ServiceReminder, ServiceRemindersCompanion, "service_reminders", "id", true,
             TAMVIO_SERVICE_REMINDERS_COLUMNS)

}  // namespace tamvio::data::local
