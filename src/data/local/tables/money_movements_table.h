#pragma once
// A move of money between the business's own places of money, or a correction
// of one place's balance; booked as a journal and belonging to no firm. Only a
// cancel changes the row after its create. Money in paise; dates are
// yyyy-MM-dd text.
#include "data/local/sql/table.h"

namespace tamvio::data::local {

#define TAMVIO_MONEY_MOVEMENTS_COLUMNS(C)                    \
  C(id, "id", Text, NotNull, "", None)                       \
  /* "transfer" or "correction". */                          \
  C(kind, "kind", Text, NotNull, "", None)                   \
  /* "cash" or "bank"; NULL on a correction. */              \
  C(fromKind, "from_kind", Text, Null, "", None)             \
  /* NULL = the plain cash or bank of `from_kind`. */        \
  C(fromAccountId, "from_account_id", Text, Null, "", None)  \
  /* "cash" or "bank". */                                    \
  C(toKind, "to_kind", Text, NotNull, "", None)              \
  /* NULL = the plain cash or bank of `to_kind`. */          \
  C(toAccountId, "to_account_id", Text, Null, "", None)      \
  /* Paise; signed on a correction, never 0. */              \
  C(amountPaise, "amount_paise", Integer, NotNull, "", None) \
  C(movedOn, "moved_on", Text, NotNull, "", None)            \
  C(note, "note", Text, Null, "", None)                      \
  /* "active" or "cancelled". */                             \
  C(status, "status", Text, NotNull, "'active'", None)       \
  C(cancelledAt, "cancelled_at", Timestamp, Null, "", None)  \
  C(createdBy, "created_by", Text, Null, "", None)           \
  C(createdByName, "created_by_name", Text, Null, "", None)
TAMVIO_TABLE(MoneyMovement, MoneyMovementsCompanion, "money_movements", "id", true, TAMVIO_MONEY_MOVEMENTS_COLUMNS)

}  // namespace tamvio::data::local
