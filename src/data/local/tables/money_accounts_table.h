#pragma once
// The named places of money besides the plain cash and the plain bank (which
// have no row). The kind never changes after the create. A delete sets
// `deleted_at` without a clock stamp and has no restore. The balance is no
// column: it is the sum of the ledger entries that carry the account's id.
#include "data/local/sql/table.h"

namespace tamvio::data::local {

#define TAMVIO_MONEY_ACCOUNTS_COLUMNS(C)                                            \
  C(id, "id", Text, NotNull, "", None)                                              \
  C(name, "name", Text, NotNull, "", None)                                          \
  /* "cash" or "bank": the ledger account that holds its money */                   \
  C(kind, "kind", Text, NotNull, "", None)                                          \
  /* exactly four digits; NULL: not given */                                        \
  C(bankLast4, "bank_last4", Text, Null, "", None)                                  \
  C(upiId, "upi_id", Text, Null, "", None)                                          \
  /* when this device applied the delete; NULL while in use */                      \
  C(deletedAt, "deleted_at", Timestamp, Null, "", None)                             \
  /* newest clock stamp merged into the row */                                      \
  C(hlc, "hlc", Text, Null, "", None)                                               \
  /* JSON object: payload key -> clock stamp of its last write */                   \
  C(fieldHlcs, "field_hlcs", Text, NotNull, "'{}'", None)
TAMVIO_TABLE(MoneyAccount, MoneyAccountsCompanion, "money_accounts", "id", true, TAMVIO_MONEY_ACCOUNTS_COLUMNS)

}  // namespace tamvio::data::local
