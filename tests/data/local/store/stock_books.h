#pragma once
// The shape of the goods and transfer apply tests: rows of {label, records
// applied in order (each twice, so a replay must write nothing new), the books
// expected afterwards}. The books are read back as nets of the rows: stock per
// item and place (the sum of its movements), ledger per account and party,
// balance per serial; after every row every journal must balance.
#include <string>
#include <vector>

#include "store_fixture.h"

namespace tamvio::data::local::testing {

struct SequenceCase {
  std::string label;
  std::vector<SyncOp> records;
  std::string stock;    // "item@place qty; ..." for places that do not net to 0 ("main" = no godown)
  std::string ledger;   // "account/party net; ..." for accounts that do not net to 0 ("-" = no party)
  std::string serials;  // "item/serial balance; ..." for serials that do not net to 0
};

class StockBooksTest : public StoreTest {
protected:
  // The first column of every row of a query, joined by "; ".
  std::string rows(const std::string& sql) {
    sql::Statement select(db(), sql);
    std::string text;
    while (select.step()) {
      if (!text.empty()) text += "; ";
      text += select.text(0);
    }
    return text;
  }

  std::string stock() {
    return rows("SELECT item_id || '@' || coalesce(godown_id, 'main') || ' ' || sum(qty_delta_milli) "
                "FROM stock_movements GROUP BY item_id, godown_id HAVING sum(qty_delta_milli) <> 0 "
                "ORDER BY item_id, godown_id");
  }
  std::string ledger() {
    return rows("SELECT account || '/' || coalesce(party_id, '-') || ' ' || sum(debit_paise - credit_paise) "
                "FROM ledger_entries GROUP BY account, party_id HAVING sum(debit_paise - credit_paise) <> 0 "
                "ORDER BY account, party_id");
  }
  std::string serials() {
    return rows("SELECT item_id || '/' || serial || ' ' || sum(direction) FROM serial_entries "
                "GROUP BY item_id, serial HAVING sum(direction) <> 0 ORDER BY item_id, serial");
  }

  void expectJournalsBalance() {
    EXPECT_EQ(rows("SELECT journal_id FROM ledger_entries GROUP BY journal_id "
                   "HAVING sum(debit_paise) <> sum(credit_paise)"),
              "")
        << "a journal does not balance";
  }

  // Forgets every document row and record history, so that each case starts from empty books.
  void clearDocuments() {
    db().exec("DELETE FROM ledger_entries; DELETE FROM stock_movements; DELETE FROM serial_entries; "
              "DELETE FROM stock_transfers; DELETE FROM stock_transfer_lines; DELETE FROM sync_rejections; "
              "DELETE FROM local_state WHERE key LIKE 'history:%';");
  }

  void run(const std::vector<SequenceCase>& cases) {
    for (const SequenceCase& row : cases) {
      SCOPED_TRACE(row.label);
      clearDocuments();
      for (const SyncOp& record : row.records) applyTwice(record);
      EXPECT_EQ(stock(), row.stock);
      EXPECT_EQ(ledger(), row.ledger);
      EXPECT_EQ(serials(), row.serials);
      expectJournalsBalance();
    }
  }

  // Each record must fail with the exception type and leave every table,
  // the outbox included, as it was.
  template <typename Failure>
  void expectRefused(const std::vector<std::pair<std::string, SyncOp>>& cases) {
    for (const auto& [label, record] : cases) {
      SCOPED_TRACE(label);
      const std::string dump = canonicalDump(database, false);
      EXPECT_THROW(store.record(record), Failure);
      EXPECT_EQ(canonicalDump(database, false), dump) << "the failed record left rows behind";
    }
  }
};

}  // namespace tamvio::data::local::testing
