/*
 * Checks the ledger, expense, money movement and staff payment tables against column lists written
 * by hand. Each test passes one list with the matching row and companion types to
 * expectTableAsDocumented, which works in a database of its own, so the tests share nothing but
 * constants. No list has a BOOLEAN column, so the helper expects no CHECK at all in these tables,
 * and adding one for another purpose would fail the test.
 */
#include <gtest/gtest.h>

#include "data/local/tables/ledger_entries_table.h"
#include "data/local/tables/expenses_table.h"
#include "data/local/tables/money_movements_table.h"
#include "data/local/tables/staff_payments_table.h"
#include "column_expectations.h"

namespace tamvio::data::local {
namespace {

using documented::TableShape;

// Columns as documented: {sql name, field, type, not null, default as SQLite shows it}.
const TableShape ledgerEntries{"ledger_entries",
    {{"firm_id", "firmId", "TEXT", false, nullptr},
     {"id", "id", "TEXT", true, nullptr},
     {"journal_id", "journalId", "TEXT", true, nullptr},
     {"source_type", "sourceType", "TEXT", true, nullptr},
     {"source_id", "sourceId", "TEXT", true, nullptr},
     {"account", "account", "TEXT", true, nullptr},
     {"party_id", "partyId", "TEXT", false, nullptr},
     {"money_account_id", "moneyAccountId", "TEXT", false, nullptr},
     {"entry_date", "entryDate", "TEXT", true, nullptr},
     {"debit_paise", "debitPaise", "INTEGER", true, nullptr},
     {"credit_paise", "creditPaise", "INTEGER", true, nullptr}},
    {"id", "journal_id", "source_type", "source_id", "account", "entry_date", "debit_paise", "credit_paise"}};

// status is NOT NULL but defaults to 'active', so it is not required; the quotes are part of the
// expected text, as SQLite shows the default as a literal.
const TableShape expenses{"expenses",
    {{"firm_id", "firmId", "TEXT", false, nullptr},
     {"id", "id", "TEXT", true, nullptr},
     {"category", "category", "TEXT", true, nullptr},
     {"amount_paise", "amountPaise", "INTEGER", true, nullptr},
     {"mode", "mode", "TEXT", true, nullptr},
     {"account_id", "accountId", "TEXT", false, nullptr},
     {"paid_on", "paidOn", "TEXT", true, nullptr},
     {"note", "note", "TEXT", false, nullptr},
     {"status", "status", "TEXT", true, "'active'"},
     {"cancelled_at", "cancelledAt", "DATETIME", false, nullptr},
     {"created_by", "createdBy", "TEXT", false, nullptr},
     {"created_by_name", "createdByName", "TEXT", false, nullptr}},
    {"id", "category", "amount_paise", "mode", "paid_on"}};

// The two ends differ: to_kind is required, while from_kind may be NULL, so a movement can be
// stored without a source but not without a target kind.
const TableShape moneyMovements{"money_movements",
    {{"id", "id", "TEXT", true, nullptr},
     {"kind", "kind", "TEXT", true, nullptr},
     {"from_kind", "fromKind", "TEXT", false, nullptr},
     {"from_account_id", "fromAccountId", "TEXT", false, nullptr},
     {"to_kind", "toKind", "TEXT", true, nullptr},
     {"to_account_id", "toAccountId", "TEXT", false, nullptr},
     {"amount_paise", "amountPaise", "INTEGER", true, nullptr},
     {"moved_on", "movedOn", "TEXT", true, nullptr},
     {"note", "note", "TEXT", false, nullptr},
     {"status", "status", "TEXT", true, "'active'"},
     {"cancelled_at", "cancelledAt", "DATETIME", false, nullptr},
     {"created_by", "createdBy", "TEXT", false, nullptr},
     {"created_by_name", "createdByName", "TEXT", false, nullptr}},
    {"id", "kind", "to_kind", "amount_paise", "moved_on"}};

// month may be left NULL for any kind of payment, and advance_deducted_paise reads back 0 when it
// is not given.
const TableShape staffPayments{"staff_payments",
    {{"id", "id", "TEXT", true, nullptr},
     {"staff_id", "staffId", "TEXT", true, nullptr},
     {"kind", "kind", "TEXT", true, nullptr},
     {"month", "month", "TEXT", false, nullptr},
     {"amount_paise", "amountPaise", "INTEGER", true, nullptr},
     {"advance_deducted_paise", "advanceDeductedPaise", "INTEGER", true, "0"},
     {"mode", "mode", "TEXT", true, nullptr},
     {"account_id", "accountId", "TEXT", false, nullptr},
     {"paid_on", "paidOn", "TEXT", true, nullptr},
     {"note", "note", "TEXT", false, nullptr},
     {"status", "status", "TEXT", true, "'active'"},
     {"cancelled_at", "cancelledAt", "DATETIME", false, nullptr},
     {"created_by", "createdBy", "TEXT", false, nullptr},
     {"created_by_name", "createdByName", "TEXT", false, nullptr}},
    {"id", "staff_id", "kind", "amount_paise", "mode", "paid_on"}};

// The accepted insert puts the sample value 7 in both debit_paise and credit_paise, so the table
// itself must allow an entry with both sides filled.
TEST(MoneyTables, LedgerEntriesAsDocumented) {
  documented::expectTableAsDocumented<LedgerEntry, LedgerEntriesCompanion>(ledgerEntries);
}
TEST(MoneyTables, ExpensesAsDocumented) { documented::expectTableAsDocumented<Expense, ExpensesCompanion>(expenses); }
// The required text columns all receive "x", so kind and to_kind must accept text outside any
// fixed set of words.
TEST(MoneyTables, MoneyMovementsAsDocumented) {
  documented::expectTableAsDocumented<MoneyMovement, MoneyMovementsCompanion>(moneyMovements);
}
TEST(MoneyTables, StaffPaymentsAsDocumented) {
  documented::expectTableAsDocumented<StaffPayment, StaffPaymentsCompanion>(staffPayments);
}

}  // namespace
}  // namespace tamvio::data::local
