#pragma once
// A running cost paid from cash or bank, booked as a journal; only a cancel
// changes the row after its create. Money in paise; dates are yyyy-MM-dd text.
#include "data/local/sql/table.h"

namespace tamvio::data::local {

#define TAMVIO_EXPENSES_COLUMNS(C)                           \
  /* NULL = the business's first firm. */                    \
  C(firmId, "firm_id", Text, Null, "", None)                 \
  C(id, "id", Text, NotNull, "", None)                       \
  C(category, "category", Text, NotNull, "", None)           \
  C(amountPaise, "amount_paise", Integer, NotNull, "", None) \
  /* "cash", "upi" or "bank". */                             \
  C(mode, "mode", Text, NotNull, "", None)                   \
  /* NULL = the plain cash or bank, chosen by `mode`. */     \
  C(accountId, "account_id", Text, Null, "", None)           \
  C(paidOn, "paid_on", Text, NotNull, "", None)              \
  C(note, "note", Text, Null, "", None)                      \
  /* "active" or "cancelled". */                             \
  C(status, "status", Text, NotNull, "'active'", None)       \
  C(cancelledAt, "cancelled_at", Timestamp, Null, "", None)  \
  C(createdBy, "created_by", Text, Null, "", None)           \
  C(createdByName, "created_by_name", Text, Null, "", None)
TAMVIO_TABLE(Expense, ExpensesCompanion, "expenses", "id", true, TAMVIO_EXPENSES_COLUMNS)

}  // namespace tamvio::data::local
