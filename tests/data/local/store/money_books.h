#pragma once
// The shape of the money documents' apply tests: rows of {label, records
// applied first, the record under test, expected query results}. The record
// under test is applied twice; after every row every journal must balance and
// no ledger row may hold a negative amount.
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "data/local/sql/missing_row.h"
#include "store_fixture.h"

namespace tamvio::data::local::testing {

struct ApplyCase {
  std::string label;
  std::vector<SyncOp> before;  // applied once each, in order
  SyncOp record;               // applied twice
  // SQL -> the text of its first column ("NULL" for null, "" for no row)
  std::vector<std::pair<std::string, std::string>> expected;
};

// A record that must fail and leave nothing written.
struct FailCase {
  std::string label;
  std::vector<SyncOp> before;
  SyncOp record;
  std::string messagePart;  // a part of the failure's message
};

class MoneyBooksTest : public StoreTest {
protected:
  // What the postings of one source id net to, per account (and money account),
  // leaving out accounts that net to 0: "bank[acc-1]=500 receivables=-500";
  // "" when everything nets to 0.
  static std::string net(const std::string& sourceId) {
    return "SELECT coalesce(group_concat(line, ' '), '') FROM (SELECT account || coalesce('[' || money_account_id || "
           "']', '') || '=' || sum(debit_paise - credit_paise) AS line FROM ledger_entries WHERE source_id = '" +
           sourceId +
           "' GROUP BY account, money_account_id HAVING sum(debit_paise - credit_paise) <> 0 "
           "ORDER BY account, money_account_id)";
  }

  // The journals of a source id: "source_type@entry_date" in order, one per journal.
  static std::string journals(const std::string& sourceId) {
    return "SELECT coalesce(group_concat(j, ' '), '') FROM (SELECT DISTINCT source_type || '@' || entry_date AS j "
           "FROM ledger_entries WHERE source_id = '" +
           sourceId + "' ORDER BY source_type, entry_date)";
  }

  void expectBooksSound() {
    EXPECT_EQ(count("SELECT count(*) FROM (SELECT journal_id FROM ledger_entries GROUP BY journal_id "
                    "HAVING sum(debit_paise) <> sum(credit_paise))"),
              0)
        << "a journal does not balance";
    EXPECT_EQ(count("SELECT count(*) FROM ledger_entries WHERE debit_paise < 0 OR credit_paise < 0 "
                    "OR (debit_paise = 0) = (credit_paise = 0)"),
              0)
        << "a ledger row holds a negative amount, or both sides, or none";
  }

  void run(const std::vector<ApplyCase>& cases) {
    for (const ApplyCase& row : cases) {
      SCOPED_TRACE(row.label);
      for (const SyncOp& record : row.before) apply(record);
      applyTwice(row.record);
      for (const auto& [sql, value] : row.expected) EXPECT_EQ(scalar(sql), value) << sql;
      expectBooksSound();
    }
  }

  void run(const std::vector<FailCase>& cases) {
    for (const FailCase& row : cases) {
      SCOPED_TRACE(row.label);
      for (const SyncOp& record : row.before) apply(record);
      const std::string dump = canonicalDump(database, false);
      try {
        store.record(row.record);
        ADD_FAILURE() << "applied without a failure";
      } catch (const std::exception& failure) {
        EXPECT_NE(std::string(failure.what()).find(row.messagePart), std::string::npos) << failure.what();
        // Whichever reader or rule found the fault, the refusal is one of the store's own.
        EXPECT_TRUE(dynamic_cast<const core::FormatError*>(&failure) || dynamic_cast<const sql::MissingRow*>(&failure))
            << typeid(failure).name() << ": " << failure.what();
      }
      EXPECT_EQ(canonicalDump(database, false), dump) << "the failed record left rows behind";
    }
  }
};

}  // namespace tamvio::data::local::testing
