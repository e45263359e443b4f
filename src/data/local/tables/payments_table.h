#pragma once
// A payment between the business and a party: received ("in") or paid ("out").
// A versioned document without clocks: `version` rises on every move into or
// out of the recycle bin; rows are marked, never deleted by the books.
// Money in paise; dates are yyyy-MM-dd text.
#include "data/local/sql/table.h"

namespace tamvio::data::local {

#define TAMVIO_PAYMENTS_COLUMNS(C)                                \
  /* NULL = the business's first firm. */                         \
  C(firmId, "firm_id", Text, Null, "", None)                      \
  C(id, "id", Text, NotNull, "", None)                            \
  C(partyId, "party_id", Text, Null, "", None)                    \
  /* "in" or "out". */                                            \
  C(direction, "direction", Text, NotNull, "", None)              \
  /* "cash", "upi" or "bank". */                                  \
  C(mode, "mode", Text, NotNull, "", None)                        \
  C(amountPaise, "amount_paise", Integer, NotNull, "", None)      \
  C(discountPaise, "discount_paise", Integer, NotNull, "0", None) \
  C(tdsPaise, "tds_paise", Integer, NotNull, "0", None)           \
  C(tcsPaise, "tcs_paise", Integer, NotNull, "0", None)           \
  /* NULL = the plain cash or bank, chosen by `mode`. */          \
  C(accountId, "account_id", Text, Null, "", None)                \
  C(paidOn, "paid_on", Text, NotNull, "", None)                   \
  C(reference, "reference", Text, Null, "", None)                 \
  C(note, "note", Text, Null, "", None)                           \
  C(receiptNumber, "receipt_number", Text, Null, "", None)        \
  C(version, "version", Integer, NotNull, "1", None)              \
  /* NULL = the creating operation did not say. */                \
  C(withBill, "with_bill", Boolean, Null, "", None)               \
  /* "active", "cancelled" or "deleted" (in the recycle bin). */  \
  C(status, "status", Text, NotNull, "'active'", None)            \
  C(cancelledAt, "cancelled_at", Timestamp, Null, "", None)       \
  C(createdBy, "created_by", Text, Null, "", None)                \
  C(createdByName, "created_by_name", Text, Null, "", None)
TAMVIO_TABLE(Payment, PaymentsCompanion, "payments", "id", true, TAMVIO_PAYMENTS_COLUMNS)

}  // namespace tamvio::data::local
