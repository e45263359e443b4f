/*
 * Creates money_accounts in memory and checks its stored columns and required fields, then inserts
 * one account with only those fields to see what the defaults add.
 */
#include <gtest/gtest.h>

#include "data/local/tables/money_accounts_table.h"
#include "table_checks.h"

namespace tamvio::data::local {
namespace {

using Lines = std::vector<std::string>;

TEST(MoneyAccountsTable, StoredColumnsAndRequiredOnInsert) {
  sql::Connection db(":memory:");
  db.exec(sql::createTableSql<MoneyAccount>());
  EXPECT_EQ(checks::tableInfo(db, "money_accounts"), (Lines{
                                                         "id TEXT NOT NULL pk",
                                                         "name TEXT NOT NULL",
                                                         "kind TEXT NOT NULL",
                                                         "bank_last4 TEXT",
                                                         "upi_id TEXT",
                                                         "deleted_at INTEGER",
                                                         "hlc TEXT",
                                                         "field_hlcs TEXT NOT NULL DEFAULT '{}'",
                                                     }));
  // kind is NOT NULL without a default, so the caller must choose it; field_hlcs is NOT NULL as
  // well, but its default fills it.
  EXPECT_EQ(checks::requiredOnInsert<MoneyAccountsCompanion>(db), (Lines{"id", "name", "kind"}));

  sql::insert(db, MoneyAccountsCompanion{.id = std::string("m1"), .name = std::string("Counter cash"),
                                         .kind = std::string("cash")});
  const MoneyAccount account = checks::onlyRow<MoneyAccount>(db);
  EXPECT_EQ(account.fieldHlcs, "{}");
  // bank_last4, upi_id, deleted_at and hlc have no default, so they must stay empty and be missing
  // from this list.
  EXPECT_EQ(checks::columnsWithValues(account), (Lines{"id", "name", "kind", "field_hlcs"}));
}

}  // namespace
}  // namespace tamvio::data::local
