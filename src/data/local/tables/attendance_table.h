#pragma once
// One marked day of one staff member. The id is derived from the staff id
// and the date, so a day has one row on every device; `staff_id` and `date`
// never change and no row is deleted.
#include "data/local/sql/table.h"

namespace tamvio::data::local {

#define TAMVIO_ATTENDANCE_COLUMNS(C)                                                \
  C(id, "id", Text, NotNull, "", None)                                              \
  C(staffId, "staff_id", Text, NotNull, "", None)                                   \
  /* yyyy-MM-dd business date */                                                    \
  C(date, "date", Text, NotNull, "", None)                                          \
  /* "present", "half_day", "absent" or "leave"; no default */                      \
  C(status, "status", Text, NotNull, "", None)                                      \
  /* HH:mm in Indian time; NULL: not given */                                       \
  C(inTime, "in_time", Text, Null, "", None)                                        \
  C(outTime, "out_time", Text, Null, "", None)                                      \
  /* newest clock stamp merged into the row */                                      \
  C(hlc, "hlc", Text, Null, "", None)                                               \
  /* JSON object: merged column -> clock stamp of its last write */                 \
  C(fieldHlcs, "field_hlcs", Text, NotNull, "'{}'", None)
TAMVIO_TABLE(AttendanceDay, AttendanceDaysCompanion, "attendance", "id", true, TAMVIO_ATTENDANCE_COLUMNS)

}  // namespace tamvio::data::local
