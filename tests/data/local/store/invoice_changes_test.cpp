#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/moment.h"
#include "data/local/sql/missing_row.h"
#include "data/local/store/invoice_rows.h"
#include "invoice_fixture.h"

namespace tamvio::data::local::testing {
namespace {

const LineDraft saleLine{"l1", trackedItem, 2000, 50000};
const LineDraft serialLine{"l2", serialItem, 2000, 10000, {{"serials", {"S1", "S2"}}}};
const Json referred = {{"referrer_id", "agent-1"}, {"commission_paise", 1000}, {"tds_paise", 2000}, {"tcs_paise", 300}};

std::string seconds(const std::string& instant) {
  return std::to_string(core::toMillis(core::parseMoment(instant)) / 1000);
}

// A document's life: records of other documents it leans on, then its own.
struct Story {
  std::string label;
  std::vector<SyncOp> others;
  std::string id;
  Json first;
};

// Numbered apart from the documents made from it.
SyncOp sourceSale() {
  Json keys = referred;
  keys["number"] = 100;
  return finalize("inv-0", bill("sale", {saleLine}, keys));
}

// The records kept as changes that lost are exactly these (in any order).
void expectSupersededIn(AppDatabase& database, std::vector<std::string> wanted) {
  std::vector<std::string> refused;
  sql::Statement select(database.connection(),
                        "SELECT op_id FROM sync_rejections WHERE reason = 'superseded' ORDER BY op_id");
  while (select.step()) refused.push_back(select.text(0));
  std::sort(wanted.begin(), wanted.end());
  EXPECT_EQ(refused, wanted);
}

}  // namespace

// Records every step twice and checks the books after it.
class InvoiceChangesTest : public InvoiceTest {
protected:
  void applyAll(const std::vector<SyncOp>& records) {
    for (const SyncOp& record : records) applyTwice(record);
  }

  // The books equal those of a world where only `current` was ever recorded.
  void expectBooksOf(const std::vector<SyncOp>& current) {
    EXPECT_EQ(booksText(database), freshBooks(current));
    expectSoundBooks();
  }

  // Nothing the record could change changed.
  void expectIgnored(const SyncOp& record) {
    const std::string before = canonicalDump(database);
    apply(record);
    EXPECT_EQ(canonicalDump(database), before) << record.opType << " was not ignored";
  }

  // The bill's own rows (header, lines, replaced versions) as text.
  std::string documentRows() {
    std::string rows;
    for (const char* table : {"invoices", "invoice_lines", "invoice_versions"}) {
      sql::Statement select(db(), std::string("SELECT * FROM ") + table + " ORDER BY id");
      while (select.step()) {
        for (int column = 0; column < select.columnCount(); ++column) {
          rows += (select.isNull(column) ? std::string("NULL") : select.text(column)) + "|";
        }
        rows += "\n";
      }
    }
    return rows;
  }

  static std::vector<SyncOp> plus(std::vector<SyncOp> records, const SyncOp& record) {
    records.push_back(record);
    return records;
  }
};

namespace {

std::vector<Story> stories() {
  return {
      {"a sale with a referrer, TDS and serials", {}, "inv-1", bill("sale", {saleLine, serialLine}, referred)},
      {"a purchase with TCS", {}, "pur-1", bill("purchase", {saleLine, serialLine}, referred)},
      {"a credit note against a referred bill", {sourceSale()}, "cn-1",
       bill("credit_note", {LineDraft{"cl1", trackedItem, 1000, 50000}}, {{"source_document_id", "inv-0"}})},
      {"a debit note", {}, "dn-1", bill("debit_note", {saleLine})},
      {"a challan that moves stock", {}, "dc-1", bill("delivery_challan", {saleLine, serialLine})},
      {"a reserving challan", {}, "dc-2", bill("delivery_challan", {saleLine}, {{"reserves_stock", true}})},
      {"a quotation", {}, "qt-1", bill("quotation", {saleLine}, referred)},
  };
}

// The story's document with its first line doubled, its second dropped, a
// new line, a new date and new linked amounts.
Json editedContent(const Story& story) {
  Json edited = story.first;
  Json lines = Json::array();
  Json changed = edited["lines"][0];
  const std::int64_t taxable = changed["taxable_paise"].get<std::int64_t>() * 2;
  changed.update(Json{{"qty_milli", changed["qty_milli"].get<std::int64_t>() * 2},
                      {"taxable_paise", taxable},
                      {"cgst_paise", taxable * 9 / 100},
                      {"sgst_paise", taxable * 9 / 100},
                      {"total_paise", taxable * 118 / 100}});
  lines.push_back(changed);
  lines.push_back(line(LineDraft{"l9", trackedItem, 1000, 10000}));
  std::int64_t subtotal = 0, half = 0;
  for (const Json& each : lines) {
    subtotal += each["taxable_paise"].get<std::int64_t>();
    half += each["cgst_paise"].get<std::int64_t>();
  }
  edited.update(Json{{"lines", lines},
                     {"subtotal_paise", subtotal},
                     {"cgst_paise", half},
                     {"sgst_paise", half},
                     {"total_paise", subtotal + 2 * half},
                     {"invoice_date", "2026-03-15"},
                     {"commission_paise", 1500},
                     {"tds_paise", 0},
                     {"tcs_paise", 700}});
  return edited;
}

}  // namespace

TEST_F(InvoiceChangesTest, AnEditMirrorsTheOldVersionAndPostsTheNew) {
  for (const Story& story : stories()) {
    SCOPED_TRACE(story.label);
    resetBooks();
    applyAll(plus(story.others, finalize(story.id, story.first)));
    const Json edited = editedContent(story);
    applyTwice(edit(story.id, 1, edited));

    EXPECT_EQ(invoiceColumn(story.id, "version || ' ' || status || ' ' || type || ' ' || number"),
              "2 final " + story.first.value("type", "sale") + " 1");
    EXPECT_EQ(invoiceColumn(story.id, "edited_by || ' ' || edited_by_name || ' ' || edited_at"),
              "user-1 Ravi " + seconds("2026-03-12T10:00:00Z"));
    EXPECT_EQ(rowsText(database, "SELECT id, position FROM invoice_lines WHERE invoice_id = '" + story.id +
                                     "' ORDER BY position"),
              edited["lines"][0]["id"].get<std::string>() + "=1 l9=2");
    const Json snapshot = Json::parse(scalar("SELECT snapshot FROM invoice_versions WHERE invoice_id = '" +
                                             story.id + "' AND version = 1"));
    EXPECT_EQ(snapshot["invoice"]["version"], 1);
    EXPECT_EQ(snapshot["invoice"]["totalPaise"], story.first["total_paise"]);
    EXPECT_EQ(snapshot["invoice"]["finalizedAt"], core::toMillis(core::parseMoment("2026-03-10T05:30:00Z")));
    EXPECT_EQ(snapshot["lines"].size(), story.first["lines"].size());
    EXPECT_EQ(snapshot["lines"][0]["id"], story.first["lines"][0]["id"]);
    EXPECT_EQ(snapshot["lines"][0]["qtyMilli"], story.first["lines"][0]["qty_milli"]);
    EXPECT_EQ(scalar("SELECT replaced_by || ' ' || replaced_by_name FROM invoice_versions"), "user-1 Ravi");
    expectBooksOf(plus(story.others, finalize(story.id, edited)));

    // made against version 1 again: stale
    expectIgnored(edit(story.id, 1, story.first));
    applyTwice(edit(story.id, 2, story.first));
    EXPECT_EQ(invoiceColumn(story.id, "version"), "3");
    expectBooksOf(plus(story.others, finalize(story.id, story.first)));
  }
}

// A pulled edit writes only what it changes: the lines it keeps as they
// were are not written again, nor the columns of the bill it leaves alone;
// a dropped line goes, and the bill ends as a whole write would leave it.
TEST_F(InvoiceChangesTest, AnEditWritesOnlyTheRowsAndColumnsItChanges) {
  const LineDraft kept{"l3", trackedItem, 1000, 20000};
  applyAll({finalize("inv-1", bill("sale", {saleLine, kept, serialLine}))});
  db().exec("CREATE TEMP TABLE touched (what TEXT)");
  db().exec("CREATE TEMP TRIGGER line_written AFTER UPDATE ON invoice_lines "
            "BEGIN INSERT INTO touched VALUES ('line ' || NEW.id); END");
  db().exec("CREATE TEMP TRIGGER line_added AFTER INSERT ON invoice_lines "
            "BEGIN INSERT INTO touched VALUES ('new line ' || NEW.id); END");
  db().exec("CREATE TEMP TRIGGER line_dropped AFTER DELETE ON invoice_lines "
            "BEGIN INSERT INTO touched VALUES ('dropped line ' || OLD.id); END");
  db().exec("CREATE TEMP TRIGGER party_written AFTER UPDATE OF party_id, series_id, number ON invoices "
            "BEGIN INSERT INTO touched VALUES ('bill party or number'); END");
  for (const char* change : {"INSERT", "UPDATE", "DELETE"}) {
    const std::string row = std::string(change) == "DELETE" ? "OLD" : "NEW";
    db().exec("CREATE TEMP TRIGGER snapshot_" + std::string(change) + " AFTER " + change + " ON invoice_versions " +
              "BEGIN INSERT INTO touched VALUES ('" + change + " snapshot ' || " + row + ".version); END");
  }
  // l1 sells more, l3 stays as it was, l2 goes
  const LineDraft more{"l1", trackedItem, 3000, 50000};
  const Json edited = bill("sale", {more, kept});
  applyTwice(edit("inv-1", 1, edited));
  EXPECT_EQ(rowsText(database, "SELECT what, count(*) FROM touched GROUP BY what ORDER BY what"),
            "INSERT snapshot 1=1 dropped line l2=1 line l1=1");
  EXPECT_EQ(rowsText(database, "SELECT id, position, qty_milli FROM invoice_lines WHERE invoice_id = 'inv-1' "
                               "ORDER BY position"),
            "l1/1=3000 l3/2=1000");
  db().exec("DELETE FROM touched");
  // the same content again (version 3): only the header's version and edit
  // marks change, and the one new snapshot is written (the first stays as it is)
  applyTwice(edit("inv-1", 2, edited));
  EXPECT_EQ(rowsText(database, "SELECT what, count(*) FROM touched GROUP BY what"), "INSERT snapshot 2=1");
  EXPECT_EQ(invoiceColumn("inv-1", "version"), "3");
  expectBooksOf({finalize("inv-1", edited)});
}

TEST_F(InvoiceChangesTest, AnEditOfTheDateMovesTheWholePosting) {
  applyTwice(finalize("inv-1", bill("sale", {saleLine})));
  applyTwice(edit("inv-1", 1, bill("sale", {saleLine}, {{"invoice_date", "2026-03-15"}})));
  EXPECT_EQ(rowsText(database, "SELECT entry_date, count(*), sum(debit_paise - credit_paise) FROM ledger_entries "
                               "WHERE account = 'sales' GROUP BY 1 ORDER BY 1"),
            "2026-03-10/2=0 2026-03-15/1=-100000");
  EXPECT_EQ(rowsText(database, "SELECT occurred_on, count(*), sum(qty_delta_milli) FROM stock_movements "
                               "GROUP BY 1 ORDER BY 1"),
            "2026-03-10/2=0 2026-03-15/1=-2000");
  expectSoundBooks();
}

TEST_F(InvoiceChangesTest, EditsAndBinsInAFiledMonthAreMarked) {
  struct Case {
    std::string label;
    std::vector<std::pair<std::string, bool>> filings;  // period, live
    std::string flag;
  };
  const std::vector<Case> cases = {
      {"no filing", {}, "0"},
      {"the old month filed", {{"2026-03", true}}, "1"},
      {"the new month filed", {{"2026-04", true}}, "1"},
      {"an unmarked filing does not count", {{"2026-03", false}, {"2026-04", false}}, "0"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.label);
    resetBooks();
    for (const auto& [period, live] : row.filings) addFiling(period, live);
    applyTwice(finalize("inv-1", bill("sale", {saleLine})));
    applyTwice(edit("inv-1", 1, bill("sale", {saleLine}, {{"invoice_date", "2026-04-02"}})));
    EXPECT_EQ(invoiceColumn("inv-1", "edited_after_filing"), row.flag);
    // once marked, later changes in unfiled months keep the mark
    applyTwice(edit("inv-1", 2, bill("sale", {saleLine}, {{"invoice_date", "2026-05-05"}})));
    applyTwice(bin("inv-1", "delete", 3));
    applyTwice(bin("inv-1", "restore", 4));
    EXPECT_EQ(invoiceColumn("inv-1", "version || edited_after_filing"), "5" + row.flag);
  }

  resetBooks();
  addFiling("2026-03");
  applyTwice(finalize("inv-1", bill("sale", {saleLine})));
  applyTwice(bin("inv-1", "delete", 1));
  EXPECT_EQ(invoiceColumn("inv-1", "edited_after_filing"), "1");
}

// What a record's maker decided by the rows it held travels in the record,
// so that a computer holding other rows books the same: whether a change
// touched a filed month, the commission a credit note takes back, and the
// ledger firm of each version of a bill.
TEST_F(InvoiceChangesTest, WhatTheMakerDecidedIsBookedAlikeEverywhere) {
  const auto queued = [&](const std::string& opId) {
    sql::Statement select(db(), "SELECT payload FROM outbox WHERE op_id = ?1");
    select.bind(1, opId);
    return select.step() ? Json::parse(select.text(0)) : Json();
  };
  // own records say what the filings held here say
  addFiling("2026-03");
  const SyncOp first = finalize("inv-1", bill("sale", {saleLine}));
  const SyncOp moved = edit("inv-1", 1, bill("sale", {saleLine}, {{"invoice_date", "2026-04-02"}}));
  store.record(first);
  store.record(moved);
  const Json sent = queued(moved.opId);
  EXPECT_EQ(sent.value("touches_filed_month", false), true);
  const SyncOp binned = bin("inv-1", "delete", 2);
  store.record(binned);
  EXPECT_EQ(queued(binned.opId).value("touches_filed_month", true), false);  // April is not filed

  // another computer, without the filing, marks the bill alike; one with it,
  // given a record that says otherwise, follows the record
  SyncOp asSent = moved;
  asSent.payload = sent;
  resetBooks();
  applyAll({first, asSent});
  EXPECT_EQ(invoiceColumn("inv-1", "edited_after_filing"), "1");
  resetBooks();
  addFiling("2026-03");
  SyncOp unmarked = moved;
  unmarked.payload["touches_filed_month"] = false;
  applyAll({first, unmarked, invoiceOp("inv-1", "delete", {{"base_version", 2}, {"touches_filed_month", false}},
                                       stamp(4100))});
  EXPECT_EQ(invoiceColumn("inv-1", "version || edited_after_filing"), "30");

  // a credit note takes back what its maker's copy of the source bill said,
  // whether or not the source bill is held here
  resetBooks();
  applyAll({sourceSale()});
  const SyncOp note =
      finalize("cn-1", bill("credit_note", {LineDraft{"cl1", trackedItem, 1000, 50000}}, {{"source_document_id", "inv-0"}}));
  store.record(note);
  const Json noteSent = queued(note.opId);
  EXPECT_EQ(noteSent.value("returned_commission_referrer_id", ""), "agent-1");
  const std::string taken = rowsText(database, "SELECT party_id, sum(debit_paise - credit_paise) FROM ledger_entries "
                                               "WHERE source_type = 'commission_cancel' GROUP BY 1");
  EXPECT_NE(taken, "");
  SyncOp noteAsSent = note;
  noteAsSent.payload = noteSent;
  resetBooks();
  applyAll({noteAsSent});
  EXPECT_EQ(rowsText(database, "SELECT party_id, sum(debit_paise - credit_paise) FROM ledger_entries "
                               "WHERE source_type = 'commission_cancel' GROUP BY 1"),
            taken);

  // each version's ledger rows carry that version's firm, none included
  resetBooks();
  applyAll({finalize("inv-2", bill("sale", {saleLine}, {{"firm_id", "f1"}})),
            edit("inv-2", 1, bill("sale", {saleLine}, {{"invoice_date", "2026-03-11"}}))});
  EXPECT_EQ(rowsText(database, "SELECT entry_date, coalesce(firm_id, '-'), count(*) FROM ledger_entries "
                               "WHERE source_type = 'invoice' GROUP BY 1, 2 ORDER BY 1, 2"),
            "2026-03-10/f1=8 2026-03-11/-=4");
}

TEST_F(InvoiceChangesTest, ACancelPostsTheMirrorOfTheCurrentVersionOnceOnTheCancelDay) {
  std::vector<Story> cases = stories();
  Story edited = cases[0];
  edited.label = "an edited sale";
  cases.push_back(edited);
  for (const Story& story : cases) {
    SCOPED_TRACE(story.label);
    resetBooks();
    applyAll(plus(story.others, finalize(story.id, story.first)));
    if (story.label == "an edited sale") applyTwice(edit(story.id, 1, editedContent(story)));
    const std::string version = invoiceColumn(story.id, "version");
    const std::int64_t ledgerBefore = count("SELECT count(*) FROM ledger_entries");
    const std::int64_t stockBefore = count("SELECT count(*) FROM stock_movements");

    // 20:00 UTC on the 31st is the 1st of April in India
    applyTwice(cancel(story.id, "2026-03-31T20:00:00Z"));
    EXPECT_EQ(invoiceColumn(story.id, "status || ' ' || version || ' ' || cancelled_at || ' ' || cancel_reason"),
              "cancelled " + version + " " + seconds("2026-03-31T20:00:00Z") + " Wrong party");
    EXPECT_EQ(count("SELECT count(*) FROM ledger_entries WHERE entry_date = '2026-04-01'"),
              count("SELECT count(*) FROM ledger_entries") - ledgerBefore);
    EXPECT_EQ(count("SELECT count(*) FROM stock_movements WHERE occurred_on = '2026-04-01'"),
              count("SELECT count(*) FROM stock_movements") - stockBefore);
    expectBooksOf(story.others);
    if (story.id == "dc-2") {
      EXPECT_EQ(count("SELECT count(*) FROM stock_movements"), 0);
    }

    // another cancel, from another device, finds the bill cancelled already
    expectIgnored(op("invoice", story.id, "cancel", {{"cancelled_at", "2026-04-05T10:00:00Z"}}, stamp(3500)));
  }
}

// The cancel of a bill gives back exactly what its version took, whatever
// changed since in the items or in the bill a note was made against.
TEST_F(InvoiceChangesTest, ACancelMirrorsWhatTheVersionActuallyPosted) {
  struct Case {
    std::string label;
    std::vector<SyncOp> records;
    std::function<void()> meanwhile;
    std::string id;
    std::vector<SyncOp> remaining;  // the books once the document is cancelled
  };
  const SyncOp note = finalize("cn-1", bill("credit_note", {LineDraft{"cl1", trackedItem, 1000, 50000}},
                                             {{"source_document_id", "inv-0"}}));
  const SyncOp saleEdit =
      edit("inv-0", 1, bill("sale", {saleLine}, {{"referrer_id", "agent-1"}, {"commission_paise", 4000}}));
  const std::vector<Case> cases = {
      {"the items stopped tracking stock",
       {finalize("inv-1", bill("sale", {saleLine, serialLine}))},
       [&] {
         setTracking(trackedItem, false);
         setTracking(serialItem, false);
       },
       "inv-1",
       {}},
      {"the item started tracking stock",
       {finalize("inv-1", bill("sale", {LineDraft{"l3", untrackedItem, 1000, 10000}}))},
       [&] { setTracking(untrackedItem, true); },
       "inv-1",
       {}},
      {"the item stopped tracking after an edit",
       {finalize("inv-1", bill("sale", {saleLine})),
        edit("inv-1", 1, bill("sale", {LineDraft{"l1", trackedItem, 3000, 50000}}))},
       [&] { setTracking(trackedItem, false); },
       "inv-1",
       {}},
      {"the purchase's item stopped tracking",
       {finalize("pur-1", bill("purchase", {saleLine}))},
       [&] { setTracking(trackedItem, false); },
       "pur-1",
       {}},
      {"the note's bill was edited to a larger commission after the note",
       {sourceSale(), note, saleEdit},
       [] {},
       "cn-1",
       {sourceSale(), saleEdit}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.label);
    resetBooks();
    applyAll(row.records);
    row.meanwhile();
    applyTwice(cancel(row.id));
    EXPECT_EQ(booksText(database), freshBooks(row.remaining));
    expectSoundBooks();
  }
}

// Edit and cancel apply only to a final bill: a cancelled or binned bill has
// its postings mirrored already and must not get live postings again, nor a
// second mirror. A change made from the same version as the cancel or the
// bin (on another computer) loses to it: the bill stays as it is, the change
// is kept as a refused record, and its rows net to nothing.
TEST_F(InvoiceChangesTest, EditAndCancelChangeOnlyAFinalBill) {
  const Json first = bill("sale", {saleLine, serialLine}, referred);
  const Json changed = bill("sale", {LineDraft{"l1", trackedItem, 4000, 50000}});
  // a cancel that names no record it was made on undoes what was stamped
  // before it: the edit that loses to it is stamped after it
  const SyncOp editAfterCancel = [&] {
    SyncOp record = edit("inv-1", 1, changed);
    record.hlc = stamp(3500);
    record.opId = "op-invoice-inv-1-edit-" + record.hlc;
    return record;
  }();
  struct Case {
    std::string label;
    std::vector<SyncOp> history;
    std::vector<SyncOp> ignored;
    std::vector<SyncOp> superseded;
  };
  const std::vector<Case> cases = {
      {"cancelled",
       {finalize("inv-1", first), cancel("inv-1")},
       {invoiceOp("inv-1", "cancel", {{"cancelled_at", "2026-04-03T10:00:00Z"}}, stamp(5000)),
        bin("inv-1", "restore", 1)},
       {editAfterCancel, bin("inv-1", "delete", 1)}},
      {"binned",
       {finalize("inv-1", first), bin("inv-1", "delete", 1)},
       {edit("inv-1", 2, changed), bin("inv-1", "delete", 2)},
       {edit("inv-1", 1, changed)}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.label);
    resetBooks();
    applyAll(row.history);
    for (const SyncOp& record : row.ignored) expectIgnored(record);
    const std::string bill = documentRows();
    for (const SyncOp& record : row.superseded) {
      applyTwice(record);
      EXPECT_EQ(documentRows(), bill) << record.opType;
      EXPECT_EQ(scalar("SELECT reason FROM sync_rejections WHERE op_id = '" + record.opId + "'"), "superseded");
    }
    expectBooksOf({});
  }
}

// Changes that two computers made to one bill while apart, each on the
// version it held (its "base_op"): in every order of arrival, with repeats,
// the bill and its books end the same, net to the winner, and the loser is
// kept as a refused record.
TEST_F(InvoiceChangesTest, ConcurrentChangesOfOneBillEndAlikeInEveryOrder) {
  const SyncOp first = finalize("inv-1", bill("sale", {saleLine, serialLine}, referred));
  const auto on = [](SyncOp record, const SyncOp& base) {
    record.payload["base_op"] = base.opId;
    return record;
  };
  const auto stamped = [](SyncOp record, std::int64_t millis, const std::string& node) {
    record.hlc = stamp(millis, 0, node);
    record.opId = "op-" + record.opType + "-" + node + "-" + std::to_string(millis);
    return record;
  };
  const SyncOp editA = stamped(on(edit("inv-1", 1, bill("sale", {LineDraft{"l1", trackedItem, 4000, 50000}})), first),
                               5000, "a");
  const SyncOp editB = stamped(
      on(edit("inv-1", 1, bill("sale", {LineDraft{"l9", serialItem, 1000, 7000}}, referred)), first), 6000, "b");
  const SyncOp cancelA = stamped(on(cancel("inv-1"), first), 5000, "a");
  const SyncOp cancelB = stamped(on(cancel("inv-1", "2026-04-02T10:00:00Z"), first), 4000, "b");
  const SyncOp binA = stamped(on(bin("inv-1", "delete", 1), first), 5000, "a");
  const SyncOp binB = stamped(on(bin("inv-1", "delete", 1), first), 5500, "b");
  const SyncOp restoreB = stamped(on(bin("inv-1", "restore", 2), binB), 5600, "b");
  const SyncOp editAfterB = stamped(on(edit("inv-1", 2, bill("sale", {saleLine})), editB), 7000, "b");
  struct Case {
    std::string label;
    std::vector<SyncOp> changes;
    std::string status;                    // the bill's status and version at the end
    std::vector<SyncOp> books;             // the records, in order, whose books the bill ends with
    std::vector<std::string> superseded;   // op ids kept as refused records
  };
  const std::vector<Case> cases = {
      {"two edits: the higher stamp", {editA, editB}, "final 2", {first, editB}, {editA.opId}},
      {"an edit on a losing edit loses with it", {editA, editB, stamped(on(edit("inv-1", 2, bill("sale", {saleLine})), editA), 9000, "a")},
       "final 2", {first, editB}, {editA.opId, "op-edit-a-9000"}},
      {"an edit on the winner follows it", {editA, editB, editAfterB}, "final 3", {first, editB, editAfterB},
       {editA.opId}},
      {"an edit and a cancel: the cancel", {editB, cancelA}, "cancelled 1", {}, {editB.opId}},
      {"an edit and a bin: the bin", {editB, binA}, "deleted 2", {}, {editB.opId}},
      {"a cancel, and a bin then a restore: the cancel", {cancelA, binB, restoreB}, "cancelled 1", {},
       {binB.opId, restoreB.opId}},
      {"two cancels on different days: the first", {cancelA, cancelB}, "cancelled 1", {}, {cancelA.opId}},
      {"a bin and a restore", {binB, restoreB}, "final 3", {first}, {}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.label);
    std::vector<SyncOp> order = row.changes;
    std::sort(order.begin(), order.end(), [](const SyncOp& a, const SyncOp& b) { return a.opId < b.opId; });
    std::optional<std::string> expected;
    do {
      resetBooks();
      applyAll({first});
      // each change arrives once, and the whole history once more after it
      for (const SyncOp& record : order) apply(record);
      for (const SyncOp& record : order) apply(record);
      const std::string dump = canonicalDump(database);
      if (!expected) expected = dump;
      ASSERT_EQ(firstDifference(dump, *expected), "") << "another order of arrival ended otherwise";
    } while (std::next_permutation(order.begin(), order.end(),
                                   [](const SyncOp& a, const SyncOp& b) { return a.opId < b.opId; }));
    EXPECT_EQ(invoiceColumn("inv-1", "status || ' ' || version"), row.status);
    // the books and kept versions of a world where only the winning changes were recorded
    EXPECT_EQ(booksText(database), freshBooks(row.books));
    EXPECT_EQ(versionsText(database), freshBooks(row.books, versionsText));
    expectSoundBooks();
    expectSupersededIn(database, row.superseded);
  }
}

// Returns made on two computers against one bill, and changes of the bill
// made beside them: in every order of arrival (the bill itself arriving
// after its returns too) the books end the same. Returns of a line are taken
// in record order up to what it sold; a bill that has a return is neither
// cancelled nor binned. The losers are refused records.
TEST_F(InvoiceChangesTest, ReturnsAndTheirBillsChangesEndAlikeInEveryOrder) {
  const auto stamped = [](SyncOp record, std::int64_t millis, const std::string& node) {
    record.hlc = stamp(millis, 0, node);
    record.opId = "op-" + record.entityId + "-" + record.opType + "-" + node + "-" + std::to_string(millis);
    return record;
  };
  const auto on = [](SyncOp record, const SyncOp& base) {
    record.payload["base_op"] = base.opId;
    return record;
  };
  const LineDraft fivePieces{"l1", trackedItem, 5000, 1000};
  const SyncOp sale = stamped(finalize("bill-1", bill("sale", {fivePieces})), 1000, "a");
  const SyncOp purchase = stamped(finalize("bill-1", bill("purchase", {fivePieces})), 1000, "a");
  // a return of `qty` of the bill's line, numbered in its own series
  const auto returned = [&](const std::string& id, const std::string& kind, std::int64_t qty, std::int64_t millis,
                            const std::string& node) {
    const LineDraft line{id + "-l1", trackedItem, qty, 1000, {{"source_line_id", "l1"}}};
    return stamped(invoiceOp(id, "finalize",
                             bill(kind, {line}, {{"source_document_id", "bill-1"}, {"series_id", "series-" + id}}),
                             stamp(1)),
                   millis, node);
  };
  const SyncOp wholeA = returned("cn-a", "credit_note", 5000, 5000, "a");
  const SyncOp wholeB = returned("cn-b", "credit_note", 5000, 5100, "b");
  const SyncOp threeA = returned("cn-a", "credit_note", 3000, 5000, "a");
  const SyncOp twoB = returned("cn-b", "credit_note", 2000, 5100, "b");
  const SyncOp debitA = returned("dn-a", "debit_note", 5000, 5000, "a");
  const SyncOp debitB = returned("dn-b", "debit_note", 5000, 4900, "b");
  const SyncOp cancelB = stamped(on(cancel("bill-1"), sale), 4000, "b");
  const SyncOp binB = stamped(on(bin("bill-1", "delete", 1), sale), 6000, "b");
  const SyncOp restoreB = stamped(on(bin("bill-1", "restore", 2), binB), 6100, "b");
  const SyncOp editB = stamped(on(edit("bill-1", 1, bill("sale", {LineDraft{"l1", trackedItem, 4000, 1000}})), sale),
                               3000, "b");
  const SyncOp purchaseCancel = stamped(on(cancel("bill-1"), purchase), 4000, "b");
  struct Case {
    std::string label;
    std::vector<SyncOp> records;          // the bill among them
    std::string status;                   // the bill's status and version at the end
    std::vector<SyncOp> books;            // the records whose books the end holds
    std::vector<std::string> superseded;  // op ids kept as refused records
    std::string refusedReturn;            // the return that stands for nothing, if any
  };
  const std::vector<Case> cases = {
      {"two returns of the whole line: the first", {sale, wholeA, wholeB}, "final 1", {sale, wholeA},
       {wholeB.opId}, "cn-b"},
      {"two returns that together stay within the line", {sale, threeA, twoB}, "final 1", {sale, threeA, twoB}, {},
       ""},
      {"a return and a cancel of its bill: the return", {sale, wholeA, cancelB}, "final 1", {sale, wholeA},
       {cancelB.opId}, ""},
      {"a return and a bin then a restore: the return", {sale, wholeA, binB, restoreB}, "final 1", {sale, wholeA},
       {binB.opId, restoreB.opId}, ""},
      {"a cancel beside an edit, the cancel stopped by a return", {sale, editB, cancelB, threeA}, "final 1",
       {sale, threeA}, {editB.opId, cancelB.opId}, ""},
      {"two debit notes of the whole line: the first", {purchase, debitA, debitB}, "final 1", {purchase, debitB},
       {debitA.opId}, "dn-a"},
      {"a debit note and a cancel of its bill: the debit note", {purchase, debitA, purchaseCancel}, "final 1",
       {purchase, debitA}, {purchaseCancel.opId}, ""},
  };
  const auto byId = [](const SyncOp& a, const SyncOp& b) { return a.opId < b.opId; };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.label);
    std::vector<SyncOp> order = row.records;
    std::sort(order.begin(), order.end(), byId);
    std::optional<std::string> expected;
    do {
      resetBooks();
      // a change of a document waits for its document, as a pull's parked records do
      std::vector<SyncOp> waiting = order;
      for (int pass = 0; pass < 3 && !waiting.empty(); ++pass) {
        std::vector<SyncOp> still;
        for (const SyncOp& record : waiting) {
          try {
            bool applied = false;
            sql::inTransaction(db(), [&] { applied = store.apply(record); });
            if (!applied) still.push_back(record);
          } catch (const sql::MissingRow&) {
            still.push_back(record);
          }
        }
        waiting = std::move(still);
      }
      ASSERT_TRUE(waiting.empty());
      for (const SyncOp& record : order) apply(record);
      const std::string dump = canonicalDump(database);
      if (!expected) expected = dump;
      ASSERT_EQ(firstDifference(dump, *expected), "") << "another order of arrival ended otherwise";
    } while (std::next_permutation(order.begin(), order.end(), byId));
    EXPECT_EQ(invoiceColumn("bill-1", "status || ' ' || version"), row.status);
    EXPECT_EQ(booksText(database), freshBooks(row.books));
    expectSoundBooks();
    expectSupersededIn(database, row.superseded);
    EXPECT_EQ(scalar("SELECT coalesce(group_concat(id), '') FROM invoices WHERE status = 'cancelled'"),
              row.refusedReturn);
  }
}

TEST_F(InvoiceChangesTest, ABinnedBillNetsToZeroAndARestoredOneToItsContent) {
  for (const Story& story : stories()) {
    SCOPED_TRACE(story.label);
    resetBooks();
    applyAll(plus(story.others, finalize(story.id, story.first)));
    applyTwice(bin(story.id, "delete", 1));
    EXPECT_EQ(invoiceColumn(story.id, "status || ' ' || version || ' ' || binned_at || ' ' || binned_by || ' ' || "
                                      "binned_by_name"),
              "deleted 2 " + seconds("2026-03-20T05:00:00Z") + " user-1 Ravi");
    expectBooksOf(story.others);

    applyTwice(bin(story.id, "restore", 2));
    EXPECT_EQ(invoiceColumn(story.id, "status || ' ' || version || ' ' || coalesce(binned_at, binned_by, "
                                      "binned_by_name, 'cleared')"),
              "final 3 cleared");
    expectBooksOf(plus(story.others, finalize(story.id, story.first)));

    applyTwice(bin(story.id, "delete", 3));
    EXPECT_EQ(invoiceColumn(story.id, "version"), "4");
    expectBooksOf(story.others);
  }
}

TEST_F(InvoiceChangesTest, BinRecordsMadeAgainstAnotherStateAreIgnored) {
  applyTwice(finalize("inv-1", bill("sale", {saleLine})));
  for (const SyncOp& record : {bin("inv-1", "delete", 2), bin("inv-1", "restore", 1), bin("nope", "delete", 1),
                               edit("nope", 1, bill("sale", {saleLine})), bin("nope", "restore", 1)}) {
    SCOPED_TRACE(record.opId);
    expectIgnored(record);
  }
  applyTwice(bin("inv-1", "delete", 1));
  expectIgnored(bin("inv-1", "delete", 2));
  expectIgnored(bin("inv-1", "restore", 1));
}

TEST_F(InvoiceChangesTest, ABinMomentThatIsMissingIsTheDevicesNow) {
  struct Case {
    std::string label;
    Json payload;
  };
  const std::vector<Case> cases = {
      {"missing", {{"base_version", 1}}},
      {"null", {{"base_version", 1}, {"deleted_at", nullptr}}},
      {"no base version counts as 1", Json::object()},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.label);
    resetBooks();
    applyTwice(finalize("inv-1", bill("sale", {saleLine})));
    applyTwice(invoiceOp("inv-1", "delete", row.payload, stamp(4001)));
    EXPECT_EQ(invoiceColumn("inv-1", "binned_at || ' ' || coalesce(binned_by_name, 'NULL')"),
              std::to_string(core::toMillis(fixedNow()) / 1000) + " NULL");
  }
}

TEST_F(InvoiceChangesTest, ChangesThatCannotBeReadOrAppliedLeaveNothing) {
  applyTwice(finalize("inv-1", bill("sale", {saleLine, serialLine})));
  const std::string before = canonicalDump(database);
  Json badLine = bill("sale", {saleLine});
  badLine["lines"][0].erase("qty_milli");
  Json badSize = bill("sale", {saleLine});
  badSize["lines"][0]["unit_size_milli"] = 0;
  struct Case {
    std::string label;
    SyncOp record;
    std::function<void(const std::function<void()>&)> expect;
  };
  const auto typeError = [](const std::function<void()>& record) { EXPECT_THROW(record(), core::FormatError); };
  const std::vector<Case> cases = {
      {"an edit without its date", edit("inv-1", 1, without(bill("sale", {saleLine}), "invoice_date")), typeError},
      {"an edit with a line that lost its quantity", edit("inv-1", 1, badLine), typeError},
      {"an edit whose made_by_name is no text",
       invoiceOp("inv-1", "edit", bill("sale", {saleLine}, {{"base_version", 1}, {"made_by_name", 5}}), stamp(2001)),
       typeError},
      {"an edit with a unit size of 0", edit("inv-1", 1, badSize),
       [](const std::function<void()>& record) { EXPECT_THROW(record(), core::FormatError); }},
      {"an edit whose edited_at is no instant",
       invoiceOp("inv-1", "edit", bill("sale", {saleLine}, {{"base_version", 1}, {"edited_at", "yesterday"}}),
                 stamp(2001)),
       typeError},
      {"an edit whose edited_at is no text",
       invoiceOp("inv-1", "edit", bill("sale", {saleLine}, {{"base_version", 1}, {"edited_at", 17}}), stamp(2001)),
       typeError},
      {"a delete whose deleted_at is no instant",
       invoiceOp("inv-1", "delete", {{"base_version", 1}, {"deleted_at", "yesterday"}}, stamp(4001)), typeError},
      {"a delete without a base version whose deleted_at is no instant",
       invoiceOp("inv-1", "delete", {{"deleted_at", "not a date either"}}, stamp(4001)), typeError},
      {"a cancel without its moment", invoiceOp("inv-1", "cancel", Json::object(), stamp(3000)), typeError},
      {"a cancel whose moment is no instant", cancel("inv-1", "31/03/2026"), typeError},
      {"a cancel of a bill never received", cancel("nope"),
       [](const std::function<void()>& record) { EXPECT_THROW(record(), sql::MissingRow); }},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.label);
    row.expect([&] { store.record(row.record); });
    EXPECT_EQ(canonicalDump(database), before);
    EXPECT_EQ(count("SELECT count(*) FROM outbox"), 0);
  }
}

}  // namespace tamvio::data::local::testing
