#pragma once
// One debit or credit line of a journal. Append-only: ids derive from the event,
// so every device writes the same rows; exactly one of the two amounts (paise)
// is above 0, and the rows of one journal balance. Dates are yyyy-MM-dd text.
#include "data/local/sql/table.h"

namespace tamvio::data::local {

#define TAMVIO_LEDGER_ENTRIES_COLUMNS(C)                               \
  /* NULL = the business's first firm. */                              \
  C(firmId, "firm_id", Text, Null, "", None)                           \
  C(id, "id", Text, NotNull, "", None)                                 \
  C(journalId, "journal_id", Text, NotNull, "", None)                  \
  /* Stored source-type code. */                                       \
  C(sourceType, "source_type", Text, NotNull, "", None)                \
  C(sourceId, "source_id", Text, NotNull, "", None)                    \
  /* Stored account code. */                                           \
  C(account, "account", Text, NotNull, "", None)                       \
  /* Only on "receivables" rows. */                                    \
  C(partyId, "party_id", Text, Null, "", None)                         \
  /* Only on "cash" and "bank" rows; NULL = the plain cash or bank. */ \
  C(moneyAccountId, "money_account_id", Text, Null, "", None)          \
  C(entryDate, "entry_date", Text, NotNull, "", None)                  \
  C(debitPaise, "debit_paise", Integer, NotNull, "", None)             \
  C(creditPaise, "credit_paise", Integer, NotNull, "", None)
TAMVIO_TABLE(LedgerEntry, LedgerEntriesCompanion, "ledger_entries", "id", true, TAMVIO_LEDGER_ENTRIES_COLUMNS)

}  // namespace tamvio::data::local
