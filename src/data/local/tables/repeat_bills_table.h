#pragma once
// Schedules of recurring sale bills: party, template lines, notes, a weekly
// or monthly schedule and the one device that makes its bills. Clock-merged
// field by field; a delete sets `deleted_at` without a clock stamp and has
// no restore.
#include "data/local/sql/table.h"

namespace tamvio::data::local {

#define TAMVIO_REPEAT_BILLS_COLUMNS(C)                                              \
  C(id, "id", Text, NotNull, "", None)                                              \
  C(partyId, "party_id", Text, NotNull, "", None)                                   \
  /* JSON array of template lines, one object per bill line */                      \
  C(lines, "lines", Text, NotNull, "", None)                                        \
  C(notes, "notes", Text, Null, "", None)                                           \
  /* "weekly" or "monthly"; any other text reads as monthly */                      \
  C(frequency, "frequency", Text, NotNull, "", None)                                \
  /* weekly: 1 (Monday) to 7; NULL on monthly schedules */                          \
  C(weekday, "weekday", Integer, Null, "", None)                                    \
  /* monthly: day of the month; NULL on weekly schedules */                         \
  C(monthDay, "month_day", Integer, Null, "", None)                                 \
  /* yyyy-MM-dd */                                                                  \
  C(startOn, "start_on", Text, NotNull, "", None)                                   \
  /* yyyy-MM-dd; NULL: no end */                                                    \
  C(endOn, "end_on", Text, Null, "", None)                                          \
  /* 0: switched off, no bills are made */                                          \
  C(active, "active", Boolean, NotNull, "1", None)                                  \
  /* only this device makes the schedule's bills */                                 \
  C(makerDeviceId, "maker_device_id", Text, NotNull, "", None)                      \
  /* when this device applied the delete; NULL while in use */                      \
  C(deletedAt, "deleted_at", Timestamp, Null, "", None)                             \
  /* newest clock stamp merged into the row */                                      \
  C(hlc, "hlc", Text, Null, "", None)                                               \
  /* JSON object: payload key -> clock stamp of its last write */                   \
  C(fieldHlcs, "field_hlcs", Text, NotNull, "'{}'", None)
TAMVIO_TABLE(RepeatBill, RepeatBillsCompanion, "repeat_bills", "id", true, TAMVIO_REPEAT_BILLS_COLUMNS)

}  // namespace tamvio::data::local
