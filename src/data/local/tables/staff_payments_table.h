#pragma once
// A salary for a month or an advance paid to a staff member, booked as a
// journal; only a cancel changes the row after its create. Money in paise;
// dates are yyyy-MM-dd text.
#include "data/local/sql/table.h"

namespace tamvio::data::local {

#define TAMVIO_STAFF_PAYMENTS_COLUMNS(C)                                         \
  C(id, "id", Text, NotNull, "", None)                                           \
  C(staffId, "staff_id", Text, NotNull, "", None)                                \
  /* "salary" or "advance". */                                                   \
  C(kind, "kind", Text, NotNull, "", None)                                       \
  /* yyyy-MM of the salary; NULL on an advance. */                               \
  C(month, "month", Text, Null, "", None)                                        \
  C(amountPaise, "amount_paise", Integer, NotNull, "", None)                     \
  C(advanceDeductedPaise, "advance_deducted_paise", Integer, NotNull, "0", None) \
  /* "cash", "upi" or "bank". */                                                 \
  C(mode, "mode", Text, NotNull, "", None)                                       \
  /* NULL = the plain cash or bank, chosen by `mode`. */                         \
  C(accountId, "account_id", Text, Null, "", None)                               \
  C(paidOn, "paid_on", Text, NotNull, "", None)                                  \
  C(note, "note", Text, Null, "", None)                                          \
  /* "active" or "cancelled". */                                                 \
  C(status, "status", Text, NotNull, "'active'", None)                           \
  C(cancelledAt, "cancelled_at", Timestamp, Null, "", None)                      \
  C(createdBy, "created_by", Text, Null, "", None)                               \
  C(createdByName, "created_by_name", Text, Null, "", None)
TAMVIO_TABLE(StaffPayment, StaffPaymentsCompanion, "staff_payments", "id", true, TAMVIO_STAFF_PAYMENTS_COLUMNS)

}  // namespace tamvio::data::local
