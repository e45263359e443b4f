/*
 * Checks how a posting becomes ledger, stock and serial rows, and how a reversal mirrors them. The
 * tests build a small sale with ids derived from fixed inputs, write it in a transaction and read
 * the tables back. Because the ids repeat from run to run, writing or reversing the same thing
 * twice must leave the database unchanged, which is checked by comparing full dumps.
 */
#include "data/local/store/posting_writer.h"

#include <gtest/gtest.h>

#include "core/deterministic_id.h"
#include "data/local/tables/invoices_table.h"
#include "store_fixture.h"

namespace tamvio::data::local::testing {
namespace {

using namespace domain::posting;

class PostingWriter : public StoreTest {
protected:
  // Declared before context on purpose: members are initialised in the order of their declaration,
  // and context is built from this clock.
  std::function<core::Moment()> clock = [] { return fixedNow(); };
  StoreContext context{database, db(), clock};

  // Quantities are in thousandths, so -2000 takes two pieces out of stock, matching the two
  // serials S1 and S2.
  static Posting sale(std::optional<std::vector<std::string>> serials = std::vector<std::string>{"S1", "S2"},
                      std::int64_t qty = -2000) {
    const std::string journal = core::DeterministicId::journal("invoice", "bill-1");
    // A balanced journal: the party owes 11800, which equals sales of 10000 plus tax of 1800. The
    // tests that look for a zero sum of debits and credits rely on this.
    std::vector<EntryDraft> entries = {
        {core::DeterministicId::entry(journal, "receivables", std::nullopt), AccountCode::receivables,
         std::string("party-1"), 11800, 0, std::nullopt},
        {core::DeterministicId::entry(journal, "sales", std::nullopt), AccountCode::sales, std::nullopt, 0, 10000,
         std::nullopt},
        {core::DeterministicId::entry(journal, "gst_out_igst", std::nullopt), AccountCode::gstOutIgst, std::nullopt,
         0, 1800, std::nullopt},
    };
    Posting posting;
    posting.journal = JournalDraft(journal, "2026-04-01", SourceType::invoice, "bill-1", entries);
    // The movement carries a firm of its own, firm-9, which no ledger test uses. That shows the
    // stock row takes its firm from the movement and not from the posting target.
    posting.stockMovements.push_back(StockMovementDraft{core::DeterministicId::stockMovement("invoice", "line-1"),
                                                        "item-1", qty, StockKind::invoice, "line-1", "2026-04-01",
                                                        std::nullopt, serials, std::nullopt,
                                                        std::string("firm-9")});
    return posting;
  }

  // The default target names neither a firm nor a bill.
  void write(const Posting& posting, PostingTarget target = {}) {
    sql::inTransaction(db(), [&] { post(context, posting, target); });
  }
  // Adds up the directions, -1 for a serial going out and +1 for one coming in. A serial without
  // rows gives 0, the same as one that went out and was reversed.
  std::int64_t serialBalance(const std::string& serial) {
    return count("SELECT coalesce(sum(direction), 0) FROM serial_entries WHERE serial = '" + serial + "'");
  }
};

TEST_F(PostingWriter, WritesLedgerStockAndSerialRowsOnceHoweverOftenItRuns) {
  write(sale(), {.invoiceId = std::string("bill-1")});
  const std::string once = canonicalDump(database);
  write(sale(), {.invoiceId = std::string("bill-1")});
  EXPECT_EQ(canonicalDump(database), once);

  EXPECT_EQ(count("SELECT count(*) FROM ledger_entries"), 3);
  EXPECT_EQ(count("SELECT sum(debit_paise) - sum(credit_paise) FROM ledger_entries"), 0);
  // The target names bill-1, but no such bill is stored and no firm is given, so the ledger rows
  // are written with a null firm instead of failing.
  EXPECT_EQ(scalar("SELECT count(*) FROM ledger_entries WHERE firm_id IS NULL"), "3");  // no invoices row
  EXPECT_EQ(scalar("SELECT firm_id || ' ' || serials || ' ' || kind FROM stock_movements"),
            R"(firm-9 ["S1","S2"] invoice)");
  // One movement can carry several serials, so the serial is appended to the movement id to keep
  // each row's id unique and repeatable.
  EXPECT_EQ(scalar("SELECT id FROM serial_entries WHERE serial = 'S1'"),
            core::DeterministicId::stockMovement("invoice", "line-1") + ":S1");
  EXPECT_EQ(serialBalance("S1"), -1);
  EXPECT_EQ(scalar("SELECT invoice_id FROM serial_entries LIMIT 1"), "bill-1");
}

TEST_F(PostingWriter, TheLedgerFirmComesFromTheArgumentOrElseTheBill) {
  InvoicesCompanion bill;
  bill.id = std::string("bill-1");
  bill.firmId = std::optional<std::string>("firm-bill");
  bill.seriesId = std::string("s");
  bill.number = std::int64_t{1};
  bill.invoiceDate = std::string("2026-04-01");
  for (auto* paise : {&bill.subtotalPaise, &bill.cgstPaise, &bill.sgstPaise, &bill.igstPaise, &bill.roundOffPaise,
                      &bill.totalPaise}) {
    *paise = std::int64_t{0};
  }
  bill.finalizedAt = fixedNow();
  sql::insert(db(), bill);
  write(sale(), {.invoiceId = std::string("bill-1")});
  EXPECT_EQ(scalar("SELECT group_concat(DISTINCT firm_id) FROM ledger_entries"), "firm-bill");
  // The second sale has the same entry ids as the first, so the old rows must go before the effect
  // of the firm argument can be seen.
  db().exec("DELETE FROM ledger_entries");
  write(sale(), {.firmId = std::string("firm-arg"), .invoiceId = std::string("bill-1")});
  EXPECT_EQ(scalar("SELECT group_concat(DISTINCT firm_id) FROM ledger_entries"), "firm-arg");
}

TEST_F(PostingWriter, SerialListsAndZeroQuantities) {
  struct Case {
    const char* label;
    std::optional<std::vector<std::string>> serials;
    std::int64_t qty;
    const char* stored;
    std::int64_t serialRows;
  };
  // A missing list is stored as NULL and an empty one as [], so the two stay distinct. With a
  // quantity of zero the list is still stored but no serial row is written. Blanks around a serial
  // are kept.
  const std::vector<Case> cases = {
      {"no list", std::nullopt, -1000, "NULL", 0},
      {"empty list", std::vector<std::string>{}, -1000, "[]", 0},
      {"zero quantity moves no serial", std::vector<std::string>{"S1"}, 0, R"(["S1"])", 0},
      {"serials kept as given", std::vector<std::string>{" s1 "}, 1000, R"([" s1 "])", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The cases share the same row ids, so the tables are emptied before each one.
    db().exec("DELETE FROM stock_movements; DELETE FROM serial_entries; DELETE FROM ledger_entries");
    Posting posting = sale(c.serials, c.qty);
    // Without a journal the posting still writes its stock rows and leaves the ledger empty.
    posting.journal.reset();
    write(posting);
    EXPECT_EQ(scalar("SELECT serials FROM stock_movements"), c.stored);
    EXPECT_EQ(count("SELECT count(*) FROM serial_entries"), c.serialRows);
    EXPECT_EQ(count("SELECT count(*) FROM ledger_entries"), 0);
  }
}

TEST_F(PostingWriter, AReversalCancelsEveryRowItNamesOnTheOldDates) {
  const Posting posting = sale();
  write(posting, {.invoiceId = std::string("bill-1")});
  // Ids that match nothing stored are passed along with real ones to show that they are passed
  // over without an error.
  const std::vector<std::string> journals = {posting.journal->id(), "never-written"};
  const std::vector<std::string> movements = {posting.stockMovements[0].id, "never-moved"};
  // The number 2 goes into the ids of the mirror rows, together with the id of the row being
  // reversed, so a second run arrives at the same ids and adds nothing.
  auto reverseOnce = [&] { sql::inTransaction(db(), [&] { reverse(context, journals, movements, 2, "bill-1"); }); };
  reverseOnce();
  const std::string once = canonicalDump(database);
  reverseOnce();
  EXPECT_EQ(canonicalDump(database), once);

  EXPECT_EQ(count("SELECT count(*) FROM ledger_entries"), 6);
  // Counts the account and party pairs that do not net to zero, because an overall zero could hide
  // two wrong accounts that offset each other.
  EXPECT_EQ(count("SELECT count(*) FROM (SELECT account FROM ledger_entries GROUP BY account, party_id "
                  "HAVING sum(debit_paise - credit_paise) <> 0)"),
            0);
  EXPECT_EQ(count("SELECT sum(qty_delta_milli) FROM stock_movements"), 0);
  EXPECT_EQ(serialBalance("S1"), 0);
  EXPECT_EQ(serialBalance("S2"), 0);
  const std::string mirror = core::DeterministicId::editReversal(2, posting.stockMovements[0].id);
  // The mirror keeps the kind and the date of the old movement and flips only the quantity, from
  // -2000 to 2000.
  EXPECT_EQ(scalar("SELECT kind || ' ' || occurred_on || ' ' || qty_delta_milli FROM stock_movements WHERE id = '" +
                   mirror + "'"),
            "invoice 2026-04-01 2000");
  EXPECT_EQ(scalar("SELECT DISTINCT source_type || ' ' || entry_date FROM ledger_entries WHERE journal_id = '" +
                   core::DeterministicId::editReversal(2, posting.journal->id()) + "'"),
            "invoice 2026-04-01");

  // Empty lists write nothing.
  sql::inTransaction(db(), [&] { reverse(context, {}, {}, 3, "bill-1"); });
  EXPECT_EQ(canonicalDump(database), once);
}

}  // namespace
}  // namespace tamvio::data::local::testing
