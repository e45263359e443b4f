#pragma once
// The shop's staff members: pay terms, weekly off days, salesman incentive
// and the dates of joining and leaving. Clock-merged field by field; moved to
// the recycle bin by `deleted_at` under the clock key "deleted_at", never
// removed.
#include "data/local/sql/table.h"

namespace tamvio::data::local {

#define TAMVIO_STAFF_COLUMNS(C)                                                     \
  C(id, "id", Text, NotNull, "", None)                                              \
  C(name, "name", Text, NotNull, "", None)                                          \
  C(phone, "phone", Text, Null, "", None)                                           \
  /* the business's user who is this staff member; NULL: none */                    \
  C(userId, "user_id", Text, Null, "", None)                                        \
  /* "monthly" or "daily" */                                                        \
  C(payType, "pay_type", Text, NotNull, "'monthly'", None)                          \
  /* paise per month ("monthly") or per day ("daily") */                            \
  C(ratePaise, "rate_paise", Integer, NotNull, "0", None)                           \
  /* weekday 1 (Monday) to 7; read only while `weekly_offs` is NULL */              \
  C(weeklyOff, "weekly_off", Integer, Null, "", None)                               \
  /* weekdays 1 to 7 ascending, joined by ","; NULL: none */                        \
  C(weeklyOffs, "weekly_offs", Text, Null, "", None)                                \
  /* basis points of the sales; NULL: no incentive */                               \
  C(incentiveBp, "incentive_bp", Integer, Null, "", None)                           \
  /* yyyy-MM-dd */                                                                  \
  C(joinedOn, "joined_on", Text, Null, "", None)                                    \
  /* yyyy-MM-dd; NULL while employed */                                             \
  C(leftOn, "left_on", Text, Null, "", None)                                        \
  /* NULL unless in the recycle bin */                                              \
  C(deletedAt, "deleted_at", Timestamp, Null, "", None)                             \
  /* newest clock stamp merged into the row */                                      \
  C(hlc, "hlc", Text, Null, "", None)                                               \
  /* JSON object: payload key ("deleted_at" too) -> stamp of its last write */      \
  C(fieldHlcs, "field_hlcs", Text, NotNull, "'{}'", None)
TAMVIO_TABLE(StaffMember, StaffMembersCompanion, "staff", "id", true, TAMVIO_STAFF_COLUMNS)

}  // namespace tamvio::data::local
