/*
 * Feeds goods_in and goods_out records to the store and compares the stock, ledger and serial
 * totals that result with books written out as text. Small helpers make the payloads, and the
 * fixture's factories wrap them in records that carry a base version and a stamp. The sequence
 * tests replay a list of records in one order, while the concurrency tests replay the same changes
 * in many orders and require equal database dumps. The expected books are net sums, so a posting
 * and its mirror leave empty text. Documents are cleared between orders so that each replay starts
 * from the same state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>

#include "core/deterministic_id.h"
#include "core/text.h"
#include "data/local/store/document_history.h"
#include "invoice_fixture.h"
#include "stock_books.h"

namespace tamvio::data::local::testing {
namespace {

// The factories of the fixture all write to this id, so a list of their records with one entity
// reads as the life of a single document.
const std::string documentId = "0195f3a0-0000-7000-8000-000000000d0c";

// A null batch or serial list leaves its key out of the line, while a null item is written as an
// explicit null. The line never says whether it moves stock, so the items table decides that
// unless a test adds the key.
Json line(std::string id, Json itemId, std::int64_t qty, Json serials = nullptr, Json batch = nullptr) {
  Json line = {{"id", std::move(id)}, {"item_id", std::move(itemId)}, {"qty_milli", qty}};
  if (!batch.is_null()) line["batch_id"] = std::move(batch);
  if (!serials.is_null()) line["serials"] = std::move(serials);
  return line;
}

// Version 1 as the other client sends it: a tracked item with serials, an
// untracked item, a line without an item, a second tracked item with a batch.
Json firstContent() {
  // Four lines but two stock movements: L2's item is untracked and L3 has no item. The total still
  // covers the whole document, so the ledger does not shrink with the lines that move nothing.
  return {{"lines",
           {line("L1", "item-s", 2000, Json::array({"S1", "S2"})), line("L2", "item-n", 1000), line("L3", nullptr, 500),
            line("L4", "item-b", 1000, nullptr, "B-1")}},
          {"total_paise", 10000},
          {"party_id", "sup-1"},
          {"invoice_date", "2026-03-10"},
          {"godown_id", "g1"},
          {"firm_id", "f1"},
          {"tcs_paise", 500}};
}

// Version 2: L1 grows, L3 and L4 are dropped, the total and TCS change.
Json editedContent() {
  // The previous ids name all four lines of version 1, including L3 and L4, which the new lines no
  // longer hold.
  return {{"lines", {line("L1", "item-s", 3000, Json::array({"S1", "S2", "S3"})), line("L2", "item-n", 1000)}},
          {"total_paise", 12000},
          {"party_id", "sup-1"},
          {"invoice_date", "2026-03-12"},
          {"godown_id", "g1"},
          {"firm_id", "f1"},
          {"tcs_paise", 600},
          {"previous_line_ids", {"L1", "L2", "L3", "L4"}}};
}

// Replaces whole top-level keys: a new "lines" value takes the place of the old array and is not
// merged into it. The payload is taken by value, so content shared between cases stays as it was.
Json with(Json payload, const Json& keys) {
  payload.update(keys);
  return payload;
}

// Net sums as the fixture prints them, with entries joined by "; ". Items, accounts and serials
// whose sum is zero are left out.
struct Books {
  std::string stock, ledger, serials;
};
// Says that the postings net to nothing, not that no rows were written: a document and its mirror
// both stay in the tables.
const Books noBooks{};
// The party's side carries the total plus TCS: 10000 + 500 = 10500, so the three ledger sums add
// up to zero. The place g1 comes from the payload's godown_id.
const Books inFirst{"item-b@g1 1000; item-s@g1 2000", "purchases/- 10000; receivables/sup-1 -10500; tcs_paid/- 500",
                    "item-s/S1 1; item-s/S2 1"};
// Holds version 2 alone. Item-b is gone because L4 was dropped, and the party's side is 12000 +
// 600 = 12600.
const Books inEdited{"item-s@g1 3000", "purchases/- 12000; receivables/sup-1 -12600; tcs_paid/- 600",
                     "item-s/S1 1; item-s/S2 1; item-s/S3 1"};
// Goods out never post TCS, even when the payload names one.
const Books outFirst{"item-b@g1 -1000; item-s@g1 -2000", "purchases/- -10000; receivables/sup-1 10000",
                     "item-s/S1 -1; item-s/S2 -1"};
const Books outEdited{"item-s@g1 -3000", "purchases/- -12000; receivables/sup-1 12000",
                      "item-s/S1 -1; item-s/S2 -1; item-s/S3 -1"};

// The default stamps rise in the natural order of a document's life: create 1000, edit 2000,
// delete 3000, restore 4000, cancel 5000. A test passes its own stamp when a change must come
// earlier, or when the same kind of change occurs twice.
class GoodsRecords : public StockBooksTest {
protected:
  void SetUp() override {
    // The 0 for item-n is what keeps line L2 out of the expected stock. The tests that override
    // tracking through the record also rely on these three settings.
    db().exec(
        "INSERT INTO items (id, name, track_stock) VALUES ('item-s', 'Soap', 1), ('item-b', 'Bulb', 1), "
        "('item-n', 'Fitting', 0)");
  }

  // Every record of a sequence gets its own stamp (and so its own op id).
  static SyncOp record(const std::string& entity, const std::string& opType, Json payload, std::int64_t at) {
    return op(entity, documentId, opType, std::move(payload), stamp(at));
  }
  static SyncOp create(const std::string& entity, Json payload = firstContent()) {
    return record(entity, "create", std::move(payload), 1000);
  }
  // The base is the version the edit was made on, and an accepted edit makes the next one. After
  // create (1), delete (2) and restore (3), an edit must therefore name base 3.
  static SyncOp edit(const std::string& entity, std::int64_t base, std::int64_t at = 2000,
                     Json payload = editedContent()) {
    return record(entity, "edit", with(std::move(payload), {{"base_version", base}}), at);
  }
  // A delete makes a version too: deleting version 1 gives version 2, which is the number a
  // restore has to name.
  static SyncOp remove(const std::string& entity, std::int64_t base, std::int64_t at = 3000,
                       Json payload = firstContent()) {
    return record(entity, "delete", with(std::move(payload), {{"base_version", base}}), at);
  }
  // Takes the full content because a restore posts the document again as a new version.
  static SyncOp restore(const std::string& entity, std::int64_t base, std::int64_t at = 4000,
                        Json payload = firstContent()) {
    return record(entity, "restore", with(std::move(payload), {{"base_version", base}}), at);
  }
  // A cancel names no base version, unlike the other changes. Its instant, 20:00 UTC on 31 March,
  // is 01:30 on 1 April in India, so a cancel booked by its UTC day would show the wrong date.
  static SyncOp cancel(const std::string& entity, std::int64_t at = 5000, Json payload = firstContent()) {
    return record(entity, "cancel", with(std::move(payload), {{"cancelled_at", "2026-03-31T20:00:00Z"}}), at);
  }

  static SequenceCase row(std::string label, std::vector<SyncOp> records, const Books& books) {
    return {std::move(label), std::move(records), books.stock, books.ledger, books.serials};
  }

  // The changes may be listed in any order, since they are sorted before use. The last field holds
  // the op ids expected among the refused records, and an empty list means that no change lost.
  struct ConcurrentCase {
    std::string label;
    std::vector<SyncOp> changes;
    Books books;
    std::vector<std::string> superseded;
  };

  // In every order of arrival, twice over, the books end the same and net to
  // the winner; the losers are refused records.
  void expectAlikeInEveryOrder(const SyncOp& first, const ConcurrentCase& row) {
    SCOPED_TRACE(row.label);
    // Sorting and permuting must use the same comparison. It looks at op ids alone, so two changes
    // with one id would count as equal and some orders would be skipped.
    const auto byId = [](const SyncOp& a, const SyncOp& b) { return a.opId < b.opId; };
    std::vector<SyncOp> order = row.changes;
    // next_permutation reaches all orders only when it starts from the sorted one. Three changes
    // then give 3! = 6 orders.
    std::sort(order.begin(), order.end(), byId);
    std::optional<std::string> expected;
    do {
      clearDocuments();
      // The create is applied first in each round, so the orders differ only in the changes made
      // on it.
      apply(first);
      for (const SyncOp& record : order) apply(record);
      // The second pass delivers the whole history again once everything is known. A repeat that
      // posted anything would show in the dump or in the sums below.
      for (const SyncOp& record : order) apply(record);
      const std::string dump = canonicalDump(database);
      // The first order sets the reference, which proves only that the orders agree. The checks
      // after the loop prove that the agreed result is the right one.
      if (!expected) expected = dump;
      ASSERT_EQ(firstDifference(dump, *expected), "") << "another order of arrival ended otherwise";
    } while (std::next_permutation(order.begin(), order.end(), byId));
    // These read what the last order left, which is enough because its dump matched that of the
    // first.
    EXPECT_EQ(stock(), row.books.stock);
    EXPECT_EQ(ledger(), row.books.ledger);
    EXPECT_EQ(serials(), row.books.serials);
    expectJournalsBalance();
    // Sorted to match the query's ORDER BY, then joined with "; " in the way rows() joins its
    // results.
    std::vector<std::string> wanted = row.superseded;
    std::sort(wanted.begin(), wanted.end());
    std::string text;
    for (const std::string& id : wanted) text += (text.empty() ? "" : "; ") + id;
    EXPECT_EQ(rows("SELECT op_id FROM sync_rejections WHERE reason = 'superseded' ORDER BY op_id"), text);
  }
};

TEST_F(GoodsRecords, CreatePostsVersionOneOnce) {
  // The payload still names TCS of 500. The expected books show 10000 on both sides, so without a
  // party the amount is neither posted nor added to the total.
  const Json noParty = [] {
    Json payload = firstContent();
    payload.erase("party_id");
    return payload;
  }();
  // Differs in lines and total, and is sent with a stamp above the edit's. If a late create could
  // replace or add to the document, 5000 of item-s or a total of 7000 would show.
  const Json otherLines =
      with(firstContent(), {{"lines", Json::array({line("L9", "item-s", 5000)})}, {"total_paise", 7000}});
  run({
      row("goods in: purchase journal, stock in, TCS", {create("goods_in")}, inFirst),
      row("goods out: debit note journal, stock out, no TCS", {create("goods_out")}, outFirst),
      row("without a party: no TCS", {create("goods_in", noParty)},
          {inFirst.stock, "purchases/- 10000; receivables/- -10000", inFirst.serials}),
      row("a create of a document the books hold adds nothing",
          {create("goods_in"), edit("goods_in", 1), record("goods_in", "create", otherLines, 6000)}, inEdited),
      row("another op type writes nothing", {create("goods_in"), record("goods_in", "update", editedContent(), 7000)},
          inFirst),
  });
}

TEST_F(GoodsRecords, EditReplacesTheVersionItWasMadeAgainst) {
  // The edit stamped 1500 competes with the one stamped 2000, both on base 1, and loses by its
  // lower stamp. Base 2 on a document still at version 1 names a version that does not exist.
  // After the delete, base 2 is the right number, but the document is in the bin, so the edit is
  // ignored all the same.
  run({
      row("goods in at base 1: version 1 mirrored, version 2 posted", {create("goods_in"), edit("goods_in", 1)},
          inEdited),
      row("goods out at base 1 posts by the debit note's rules", {create("goods_out"), edit("goods_out", 1)},
          outEdited),
      row("an edit made beside it against base 1 with a lower stamp changes nothing",
          {create("goods_in"), edit("goods_in", 1),
           edit("goods_in", 1, 1500, with(firstContent(), {{"previous_line_ids", {"L1", "L2", "L3", "L4"}}}))},
          inEdited),
      row("a base the document never reached changes nothing", {create("goods_in"), edit("goods_in", 2)}, inFirst),
      row("an edit of a cancelled document changes nothing",
          {create("goods_in"), cancel("goods_in"), edit("goods_in", 1, 6000)}, noBooks),
      row("an edit of a deleted document changes nothing",
          {create("goods_in"), remove("goods_in", 1), edit("goods_in", 2, 6000)}, noBooks),
      row("an edit after a restore",
          {create("goods_in"), remove("goods_in", 1), restore("goods_in", 2), edit("goods_in", 3, 6000)}, inEdited),
  });
}

TEST_F(GoodsRecords, DeleteMirrorsTheVersionItWasMadeAgainst) {
  // In the last row the second delete is stamped 2500 and names base 1, like the delete stamped
  // 3000 that the restore was built on. It loses to that delete, so the restored content stays in
  // the books.
  run({
      row("goods in: purchase, TCS and stock mirrored", {create("goods_in"), remove("goods_in", 1)}, noBooks),
      row("goods out: debit note and stock mirrored", {create("goods_out"), remove("goods_out", 1)}, noBooks),
      row("a stale base changes nothing", {create("goods_in"), remove("goods_in", 2)}, inFirst),
      row("after an edit, at base 2",
          {create("goods_in"), edit("goods_in", 1), remove("goods_in", 2, 3000, editedContent())}, noBooks),
      row("a delete of a cancelled document changes nothing",
          {create("goods_in"), cancel("goods_in"), remove("goods_in", 1, 6000)}, noBooks),
      row("a delete made beside the first with a lower stamp changes nothing",
          {create("goods_in"), remove("goods_in", 1), restore("goods_in", 2), remove("goods_in", 1, 2500)}, inFirst),
  });
}

TEST_F(GoodsRecords, RestorePostsTheNextVersionOfADeletedDocument) {
  // Versions count through each step: create 1, delete 2, restore 3, delete 4, restore 5. This is
  // why the second delete names base 3 and the second restore base 4. In the last row the cancel
  // is stamped after the delete, yet it takes precedence over the delete and over the restore that
  // depends on it.
  run({
      row("goods in", {create("goods_in"), remove("goods_in", 1), restore("goods_in", 2)}, inFirst),
      row("goods out", {create("goods_out"), remove("goods_out", 1), restore("goods_out", 2)}, outFirst),
      row("a restore of a live document changes nothing", {create("goods_in"), restore("goods_in", 1)}, inFirst),
      row("a restore must name the version the delete made",
          {create("goods_in"), remove("goods_in", 1), restore("goods_in", 1)}, noBooks),
      row("delete, restore, delete",
          {create("goods_in"), remove("goods_in", 1), restore("goods_in", 2), remove("goods_in", 3, 5000)}, noBooks),
      row("delete, restore, delete, restore",
          {create("goods_in"), remove("goods_in", 1), restore("goods_in", 2), remove("goods_in", 3, 5000),
           restore("goods_in", 4, 6000)},
          inFirst),
      row("a cancel made beside the move to the bin wins over it and its restore",
          {create("goods_in"), remove("goods_in", 1), cancel("goods_in"), restore("goods_in", 2, 6000)}, noBooks),
  });
}

TEST_F(GoodsRecords, CancelMirrorsTheDocumentOnce) {
  // Since the books are net sums, a second mirror could not hide: after two cancels item-s would
  // stand at -2000 instead of dropping out. The second cancel is dated on another day, so it is a
  // different record and not a repeat of the first.
  run({
      row("goods in", {create("goods_in"), cancel("goods_in")}, noBooks),
      row("goods out", {create("goods_out"), cancel("goods_out")}, noBooks),
      row("after an edit, the document as it stands",
          {create("goods_in"), edit("goods_in", 1), cancel("goods_in", 5000, editedContent())}, noBooks),
      row("a cancel of a deleted document changes nothing",
          {create("goods_in"), remove("goods_in", 1), cancel("goods_in")}, noBooks),
      row("a second cancel changes nothing",
          {create("goods_in"), cancel("goods_in"),
           record("goods_in", "cancel", with(firstContent(), {{"cancelled_at", "2026-04-02T10:00:00Z"}}), 6000)},
          noBooks),
  });
}

TEST_F(GoodsRecords, RowsCarryTheirDatesKindsAndPlaces) {
  // Each version posts two purchase rows and two TCS rows, and records are applied twice to show
  // that a repeat adds none. The edit mirrors version 1 on its own date, so 10 March holds 2 + 2 =
  // 4 rows of each type. Version 2 and the cancel then have 2 each on their own days.
  applyTwice(create("goods_in"));
  applyTwice(edit("goods_in", 1));
  applyTwice(cancel("goods_in", 5000, editedContent()));
  // Mirrors keep the date and source type of what they cancel; the cancel is
  // dated on the Indian business day of its instant.
  EXPECT_EQ(rows("SELECT source_type || '@' || entry_date || ' ' || count(*) FROM ledger_entries "
                 "GROUP BY source_type, entry_date ORDER BY 1"),
            "purchase@2026-03-10 4; purchase@2026-03-12 2; purchase_cancel@2026-04-01 2; tcs@2026-03-10 4; "
            "tcs@2026-03-12 2; tcs_cancel@2026-04-01 2");
  // On 10 March 2000 + 1000 came in and the same was mirrored, giving 0. Version 2 adds 3000 on 12
  // March, and the cancel takes it out on 1 April.
  EXPECT_EQ(rows("SELECT kind || '@' || occurred_on || ' ' || sum(qty_delta_milli) FROM stock_movements "
                 "GROUP BY kind, occurred_on ORDER BY 1"),
            "purchase@2026-03-10 0; purchase@2026-03-12 3000; purchase_cancel@2026-04-01 -3000");
  // No invoices row names these documents, so the ledger has no firm; stock keeps the payload's place.
  EXPECT_EQ(count("SELECT count(*) FROM ledger_entries WHERE firm_id IS NOT NULL"), 0);
  // DISTINCT makes one result mean that postings and mirrors agree: a mirror booked to another
  // firm or place would add a second row.
  EXPECT_EQ(rows("SELECT DISTINCT firm_id || ' ' || godown_id FROM stock_movements"), "f1 g1");
  EXPECT_EQ(rows("SELECT DISTINCT invoice_id FROM serial_entries"), documentId);
  // Item-b has a posting and a mirror, and both must name the batch, or the batch would not net to
  // zero.
  EXPECT_EQ(rows("SELECT DISTINCT batch_id FROM stock_movements WHERE item_id = 'item-b'"), "B-1");
}

TEST_F(GoodsRecords, AZeroQuantityMovesNoSerial) {
  // The line names serial S1 but has quantity 0. The movement row is still written with 0, while
  // the serial gets no entry.
  applyTwice(create("goods_in",
                    with(firstContent(), {{"lines", Json::array({line("L1", "item-s", 0, Json::array({"S1"}))})}})));
  EXPECT_EQ(rows("SELECT kind || ' ' || qty_delta_milli FROM stock_movements"), "purchase 0");
  EXPECT_EQ(count("SELECT count(*) FROM serial_entries"), 0);
}

// Changes two computers made to one goods document while apart, each on the
// record it held ("base_op"): in every order of arrival, twice over, the
// books end the same and net to the winner; the loser is a refused record.
TEST_F(GoodsRecords, ConcurrentChangesEndAlikeInEveryOrder) {
  const SyncOp first = create("goods_in");
  // Ties a change to the exact record it was made on, then gives it a new stamp and computer. The
  // op id is rebuilt from type, node and time, which keeps the two edits and the two cancels
  // apart. The stamp passed to the factory earlier, 0 in some calls, is overwritten here.
  const auto on = [](SyncOp record, const SyncOp& base, const std::string& node, std::int64_t at) {
    record.payload["base_op"] = base.opId;
    record.hlc = stamp(at, 0, node);
    record.opId = "op-" + record.opType + "-" + node + "-" + std::to_string(at);
    return record;
  };
  // Shares no line, item quantity or total with the other contents, so the books show at once
  // which edit won. TCS of 0 leaves no tcs_paid entry.
  const Json smaller = with(firstContent(), {{"lines", Json::array({line("L5", "item-b", 4000)})},
                                             {"total_paise", 4000}, {"tcs_paise", 0}});
  const SyncOp editA = on(edit("goods_in", 1), first, "a", 5000);
  const SyncOp editB = on(edit("goods_in", 1, 0, smaller), first, "b", 6000);
  const SyncOp cancelA = on(cancel("goods_in"), first, "a", 5000);
  // Stamped before cancelA and therefore the winner of the two. Its payload holds the edited
  // lines, with 3000 of item-s, although the document is at version 1 with 2000. The books must
  // still net to nothing, so the mirror has to follow what was posted and not the cancel's
  // payload.
  const SyncOp cancelB = on(cancel("goods_in", 0, editedContent()), first, "b", 4000);
  const SyncOp binB = on(remove("goods_in", 1), first, "b", 5500);
  // Built on the bin and not on the create, so it stands or falls with it: when a cancel beats the
  // bin, both op ids are refused.
  const SyncOp restoreB = on(restore("goods_in", 2), binB, "b", 5600);
  const SyncOp editAfterB = on(edit("goods_in", 2), editB, "b", 7000);
  const Books inSmaller{"item-b@g1 4000", "purchases/- 4000; receivables/sup-1 -4000", ""};
  // The rule depends on the kinds of change. Between two edits the higher stamp wins, 6000 over
  // 5000, but between two cancels the lower one does, 4000 over 5000. A cancel or a bin beats an
  // edit whatever the stamps: cancelA at 5000 wins over editB at 6000.
  const std::vector<ConcurrentCase> cases = {
      {"two edits: the higher stamp", {editA, editB}, inSmaller, {editA.opId}},
      {"an edit on the winner follows it", {editA, editB, editAfterB}, inEdited, {editA.opId}},
      {"an edit and a cancel: the cancel", {editB, cancelA}, noBooks, {editB.opId}},
      {"an edit and a bin: the bin", {editA, binB}, noBooks, {editA.opId}},
      {"a cancel, and a bin then a restore: the cancel", {cancelA, binB, restoreB}, noBooks,
       {binB.opId, restoreB.opId}},
      {"two cancels: the first", {cancelA, cancelB}, noBooks, {cancelA.opId}},
      {"a bin and a restore", {binB, restoreB}, inFirst, {}},
  };
  for (const ConcurrentCase& row : cases) expectAlikeInEveryOrder(first, row);
}

// The same kind of changes as other clients send them, naming only the
// version they were made on ("base_version"; a cancel names none): each is
// placed by the records held, whatever came first, so every order of arrival
// ends alike. A cancel undoes the version stamped last before it.
TEST_F(GoodsRecords, ChangesThatNameOnlyTheirVersionEndAlikeInEveryOrder) {
  const SyncOp first = create("goods_in");
  // Sets the stamp and op id but names no base record, so the store can place the change only by
  // its base version and its stamp.
  const auto by = [](SyncOp record, const std::string& node, std::int64_t at) {
    record.hlc = stamp(at, 0, node);
    record.opId = "op-" + record.opType + "-" + node + "-" + std::to_string(at);
    return record;
  };
  const Json smaller = with(firstContent(), {{"lines", Json::array({line("L5", "item-b", 4000)})},
                                             {"total_paise", 4000}, {"tcs_paise", 0}});
  const SyncOp editA = by(edit("goods_in", 1), "a", 5000);
  const SyncOp editB = by(edit("goods_in", 1, 0, smaller), "b", 6000);
  // Both editA and editB make a version 2, so this base is ambiguous by number. It is expected to
  // follow editB, the winner, and so to stand as version 3.
  const SyncOp editOnVersion2 = by(edit("goods_in", 2), "b", 7000);
  // Stamped 4000, before editA at 5000, so it undoes version 1 and the edit loses. The cancel
  // below, stamped 6500, comes after the edit and undoes version 2, which leaves nothing refused.
  const SyncOp cancelBefore = by(cancel("goods_in"), "b", 4000);
  const SyncOp cancelAfter = by(cancel("goods_in", 0, editedContent()), "b", 6500);
  // Dated 20 April, unlike the other cancels, so that the date query at the end can tell which
  // cancel was booked.
  const SyncOp cancelLast =
      by(record("goods_in", "cancel", with(firstContent(), {{"cancelled_at", "2026-04-20T10:00:00Z"}}), 0), "c", 8000);
  const SyncOp binB = by(remove("goods_in", 1), "b", 5500);
  const SyncOp restoreB = by(restore("goods_in", 2), "b", 5600);
  const SyncOp editAfterRestore = by(edit("goods_in", 3), "a", 7500);
  const Books inSmaller{"item-b@g1 4000", "purchases/- 4000; receivables/sup-1 -4000", ""};
  const std::vector<ConcurrentCase> cases = {
      {"an edit and a cancel stamped after it: the edit's version cancelled", {editA, cancelAfter}, noBooks, {}},
      {"an edit and a cancel stamped before it: the cancel", {editA, cancelBefore}, noBooks, {editA.opId}},
      {"two edits: the higher stamp", {editA, editB}, inSmaller, {editA.opId}},
      {"an edit of version 2 follows the edit that made it", {editA, editB, editOnVersion2}, inEdited, {editA.opId}},
      {"an edit and a bin: the bin", {editA, binB}, noBooks, {editA.opId}},
      {"a bin, its restore and an edit of version 3", {binB, restoreB, editAfterRestore}, inEdited, {}},
      {"two cancels after an edit: the first", {editA, cancelAfter, cancelLast}, noBooks, {cancelLast.opId}},
  };
  // The query that follows reads the database left by the last case, so the case with two cancels
  // has to stay at the end of the list.
  for (const ConcurrentCase& row : cases) expectAlikeInEveryOrder(first, row);
  // the first cancel's day stands, whichever came first (the last case's)
  EXPECT_EQ(rows("SELECT DISTINCT entry_date FROM ledger_entries WHERE source_type = 'purchase_cancel'"),
            "2026-04-01");
}

// Line ids are unique within a document only: documents of other clients
// may use the same ones. Each document's stock stands on its own, in every

// Sets of such changes at random (edits, bins and restores of versions 1 to
// 3, cancels on several days, stamps in any order), each set received in
// many orders with repeats: every order ends with the books of the first,
// and those net to the version that stands (nothing once cancelled or binned).
TEST_F(GoodsRecords, RandomChangesThatNameOnlyTheirVersionEndAlikeInAnyOrder) {
  const SyncOp first = create("goods_in");
  // The fixed seed makes a run repeatable, and the set number in the trace points to the failing
  // one. Each draw moves the generator on, so adding or removing a draw changes all the sets after
  // it.
  std::mt19937_64 random(39);
  const auto pick = [&](std::uint64_t below) { return static_cast<std::int64_t>(random() % below); };
  for (int set = 0; set < 60; ++set) {
    SCOPED_TRACE("set " + std::to_string(set));
    std::vector<SyncOp> changes;
    const std::int64_t size = 2 + pick(5);
    for (std::int64_t i = 0; i < size; ++i) {
      // A base of 2 or 3 may name a version that no change in the set makes. Such changes are
      // wanted here, since they too must end alike in each order.
      const std::int64_t base = 1 + pick(3);
      // Stamps run from 2000 to 7905, all above the create's 1000. The steps are multiples of 100
      // and i is at most 5, so adding i keeps the stamps of one set distinct even when two draws
      // are equal.
      const std::int64_t at = 2000 + 100 * pick(60) + i;
      const std::string node(1, char('a' + pick(3)));
      // The second line's id varies from L2 to L4, so successive versions may keep, drop or add
      // lines. The total is 100 to 9000 paise and never 0, which the last check of this test
      // depends on.
      const Json content = with(firstContent(), {{"lines", Json::array({line("L1", "item-s", 1000 * (1 + pick(4))),
                                                                        line("L" + std::to_string(2 + pick(3)),
                                                                             "item-b", 1000 * (1 + pick(4)))})},
                                                 {"total_paise", 100 * (1 + pick(90))},
                                                 {"tcs_paise", 10 * pick(3)}});
      SyncOp change;
      switch (pick(4)) {
        case 0: change = edit("goods_in", base, at, content); break;
        case 1: change = remove("goods_in", base, at, content); break;
        case 2: change = restore("goods_in", base, at, content); break;
        default:
          // The drawn digit is 0 to 8, which gives 10 to 18 April, so competing cancels often fall
          // on different days.
          change = record("goods_in", "cancel",
                          with(content, {{"cancelled_at", "2026-04-1" + std::to_string(pick(9)) + "T10:00:00Z"}}), at);
      }
      change.hlc = stamp(at, 0, node);
      // Built from set and index, so changes of the same type and stamp pattern never share an id
      // within a set.
      change.opId = "op-" + std::to_string(set) + "-" + std::to_string(i);
      changes.push_back(std::move(change));
    }
    std::optional<std::string> expected;
    for (int order = 0; order < 12; ++order) {
      std::vector<SyncOp> arrival = changes;
      std::shuffle(arrival.begin(), arrival.end(), random);
      // About half of the orders receive one change a second time, after all the others have
      // arrived.
      if (pick(2)) arrival.push_back(arrival[static_cast<std::size_t>(pick(arrival.size()))]);
      clearDocuments();
      apply(first);
      for (const SyncOp& change : arrival) apply(change);
      const std::string dump = canonicalDump(database);
      if (!expected) expected = dump;
      // This stops the whole test at the first order that differs, unlike the helper above, where
      // a failed ASSERT leaves only the helper.
      ASSERT_EQ(firstDifference(dump, *expected), "") << "order " << order << " ended otherwise";
      expectJournalsBalance();
    }
    // the books net to the standing version: its total, or nothing
    const std::function<core::Moment()> now = [] { return fixedNow(); };
    StoreContext context{database, db(), now};
    // Reads the standing left by the last order of the set. As all orders gave the same dump, one
    // reading covers them.
    const std::optional<DocumentStanding> standing = standingOf(context, "goods_in", documentId);
    ASSERT_TRUE(standing.has_value());
    const std::int64_t purchases = count("SELECT coalesce(sum(debit_paise - credit_paise), 0) FROM ledger_entries "
                                         "WHERE account = 'purchases'");
    if (standing->lastOpType == "cancel" || standing->lastOpType == "delete") {
      EXPECT_EQ(purchases, 0) << standing->lastOpType;
      EXPECT_EQ(stock(), "");
    } else {
      // The totals here run from 100 to 10000 paise, so a version that stands cannot leave the
      // purchases account at 0.
      EXPECT_NE(purchases, 0) << standing->lastOpType;
    }
  }
}
// order of arrival.
TEST_F(GoodsRecords, DocumentsThatShareALineIdEachKeepTheirStock) {
  // TCS is 0 so that each document makes a single journal, which lets the cases count journals as
  // documents.
  const auto document = [](const std::string& entity, const std::string& id, const std::string& lineId,
                           std::int64_t qty, std::int64_t at) {
    return op(entity, id, "create",
              with(firstContent(), {{"lines", Json::array({line(lineId, "item-s", qty)})}, {"total_paise", qty},
                                    {"tcs_paise", 0}}),
              stamp(at));
  };
  const SyncOp five = document("goods_in", "doc-5", "L1", 5000, 1000);
  const SyncOp three = document("goods_in", "doc-3", "L1", 3000, 2000);
  // Row names are lower-cased, so l1 and L1 give the same line part. Only the document id keeps
  // the two movements apart.
  const SyncOp threeUpper = document("goods_in", "doc-3", "l1", 3000, 2000);
  const SyncOp back = document("goods_out", "doc-out", "L1", 2000, 3000);
  // A purchase bill's stock is booked under the same kind as goods in, so an equal line id would
  // clash if the document were not part of the name. It moves stock at main, not at g1.
  const SyncOp purchase = invoiceOp("purchase-1", "finalize",
                                    bill("purchase", {LineDraft{"L1", "item-s", 4000, 1000}}), stamp(500));
  struct Case {
    std::string label;
    std::vector<SyncOp> records;
    std::string stock;
    std::int64_t journals;
  };
  const std::vector<Case> cases = {
      {"two goods in with line L1: 5 and 3", {five, three}, "item-s@g1 8000", 2},
      {"the same line id in another case", {five, threeUpper}, "item-s@g1 8000", 2},
      {"goods in and goods out", {five, back}, "item-s@g1 3000", 2},
      {"a purchase bill's line id", {purchase, three}, "item-s@main 4000; item-s@g1 3000", 2},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.label);
    for (bool reversed : {false, true}) {
      clearDocuments();
      // The bill's own rows go as well, so the purchase is posted anew in the second round and not
      // found already held.
      db().exec("DELETE FROM invoice_lines; DELETE FROM invoices");
      std::vector<SyncOp> order = row.records;
      if (reversed) std::reverse(order.begin(), order.end());
      for (const SyncOp& record : order) applyTwice(record);
      EXPECT_EQ(stock(), row.stock) << (reversed ? "reversed" : "in order");
      // Each record was applied twice, so a repeat that posted again under a new journal would
      // raise this count.
      EXPECT_EQ(count("SELECT count(DISTINCT journal_id) FROM ledger_entries"), row.journals);
      expectJournalsBalance();
    }
  }
  // each goods document changes its own stock only
  clearDocuments();
  for (const SyncOp& record : {five, three}) apply(record);
  // Cancelling doc-5 has to take out its own 5000 only: 8000 - 5000 leaves the 3000 of doc-3,
  // although both lines are called L1.
  apply(op("goods_in", "doc-5", "cancel", with(five.payload, {{"cancelled_at", "2026-03-31T20:00:00Z"}}), stamp(4000)));
  EXPECT_EQ(stock(), "item-s@g1 3000");
}

// A document posted before its stock rows were named by the document keeps
// the names it was posted under: its later records mirror those rows.
TEST_F(GoodsRecords, ADocumentPostedUnderLineNamesKeepsThem) {
  apply(create("goods_in"));
  // as a file written before: the creating record kept without the mark, the rows named by line alone
  db().exec("UPDATE local_state SET value = json_remove(value, '$.line_names') WHERE key LIKE 'history:%'");
  // L1 and L4 are the lines whose items are tracked, so they are the only ones with stock rows to
  // rename.
  for (const char* lineId : {"L1", "L4"}) {
    const std::string oldId = core::DeterministicId::stockMovement("purchase", lineId);
    const std::string name = core::lowerCase(documentId + ":" + lineId);
    const std::string newId = core::DeterministicId::stockMovement("purchase", name);
    sql::Statement rename(db(), "UPDATE stock_movements SET id = ?1, source_id = ?2 WHERE id = ?3");
    rename.bind(1, oldId);
    rename.bind(2, core::lowerCase(std::string(lineId)));
    rename.bind(3, newId);
    rename.run();
    // Exactly one row must match. Otherwise the store names its rows differently from newId, and
    // the rest of the test would run on rows that were never changed.
    ASSERT_EQ(db().changes(), 1) << lineId;
    // A serial entry's id starts with its movement's id. The update swaps that prefix and keeps
    // the rest: with a prefix of 3 characters, substr from 4 keeps ":S1". L4 has no serials, so no
    // row matches for it.
    sql::Statement serials(db(), "UPDATE serial_entries SET id = ?1 || substr(id, length(?2) + 1) WHERE id LIKE ?2 || ':%'");
    serials.bind(1, oldId);
    serials.bind(2, newId);
    serials.run();
  }
  apply(edit("goods_in", 1));
  EXPECT_EQ(stock(), inEdited.stock);
  EXPECT_EQ(serials(), inEdited.serials);
  // Covers the mirrors and also the rows of version 2: a document that began with line names goes
  // on using them.
  EXPECT_EQ(count("SELECT count(*) FROM stock_movements WHERE source_id LIKE '%:%'"), 0);
}

// Whether a line moves stock is its maker's decision, carried in the record:
// another computer whose copy of the item says otherwise posts the same.
TEST_F(GoodsRecords, ALinesStockEffectIsTheMakersWhateverTheItemsHeldHere) {
  // A null effect leaves the key out, which is different from false: the store then falls back on
  // its own items.
  const auto withEffect = [](const char* itemId, Json effect) {
    Json one = line("L1", itemId, 2000);
    if (!effect.is_null()) one["moves_stock"] = effect;
    return with(firstContent(), {{"lines", Json::array({one})}, {"total_paise", 2000}, {"tcs_paise", 0}});
  };
  // The ledger is the same whether or not the line moves stock, since the maker's decision affects
  // only stock rows.
  run({
      row("moves, though untracked here", {create("goods_in", withEffect("item-n", true))},
          {"item-n@g1 2000", "purchases/- 2000; receivables/sup-1 -2000", ""}),
      row("does not move, though tracked here", {create("goods_in", withEffect("item-b", false))},
          {"", "purchases/- 2000; receivables/sup-1 -2000", ""}),
      row("a record that does not say: by the items held here", {create("goods_in", withEffect("item-b", nullptr))},
          {"item-b@g1 2000", "purchases/- 2000; receivables/sup-1 -2000", ""}),
      row("goods out, untracked here", {create("goods_out", withEffect("item-n", true))},
          {"item-n@g1 -2000", "purchases/- -2000; receivables/sup-1 2000", ""}),
  });
  // an own record carries the decision made by the items held here
  clearDocuments();
  store.record(create("goods_in", with(firstContent(), {{"lines", Json::array({line("L1", "item-b", 1000),
                                                                                line("L2", "item-n", 1000),
                                                                                line("L3", nullptr, 1000)})}})));
  // SQLite's json_extract gives true as 1 and false as 0. Item-b is tracked, item-n is not, and
  // the line without an item counts as not moving stock.
  EXPECT_EQ(rows("SELECT json_group_array(json_extract(l.value, '$.moves_stock')) FROM outbox, "
                 "json_each(outbox.payload, '$.lines') AS l"),
            "[1,0,0]");
}

TEST_F(GoodsRecords, AnOwnChangeNamesTheRecordItWasMadeOn) {
  apply(create("goods_out"));
  store.record(edit("goods_out", 1));
  store.record(remove("goods_out", 2, 3000, editedContent()));
  // The create was applied as a received record, so the outbox holds just the edit and the delete.
  // The edit names the create, and the delete names the edit and not the create. The expected ids
  // come from building the same records again.
  EXPECT_EQ(rows("SELECT json_extract(payload, '$.base_op') FROM outbox ORDER BY hlc"),
            create("goods_out").opId + "; " + edit("goods_out", 1).opId);
  EXPECT_EQ(stock(), "");
}

TEST_F(GoodsRecords, StrictReadsFailAndWriteNothing) {
  // Gives the broken edits and cancels a live document to act on, so they fail for their content
  // and not for lack of a document. The broken creates use goods_out, which is not held yet.
  apply(create("goods_in"));
  auto without = [](const std::string& key) {
    Json payload = firstContent();
    payload.erase(key);
    return payload;
  };
  // Each record has one fault. Numbers sent as text are refused, not converted, even when the text
  // reads as a number, like "1" or "500". A cancel date that is text but no instant is refused
  // with the same error as a missing one.
  const std::vector<std::pair<std::string, SyncOp>> refused = {
      {"no lines", create("goods_out", without("lines"))},
      {"lines not an array", create("goods_out", with(firstContent(), {{"lines", "L1"}}))},
      {"a line not an object", create("goods_out", with(firstContent(), Json::parse(R"({"lines": ["L1"]})")))},
      {"a line without an id",
       create("goods_out", with(firstContent(), Json::parse(R"({"lines": [{"qty_milli": 1}]})")))},
      {"a quantity as text",
       create("goods_out", with(firstContent(), Json::parse(R"({"lines": [{"id": "L1", "qty_milli": "1"}]})")))},
      {"a serial that is no text",
       create("goods_out",
              with(firstContent(), Json::parse(R"({"lines": [{"id": "L1", "qty_milli": 1, "serials": [7]}]})")))},
      {"no total", create("goods_out", without("total_paise"))},
      {"a date that is null", create("goods_out", with(firstContent(), {{"invoice_date", nullptr}}))},
      {"a party that is no text", create("goods_out", with(firstContent(), {{"party_id", 5}}))},
      {"TCS as text", create("goods_out", with(firstContent(), {{"tcs_paise", "500"}}))},
      {"a base version as text", record("goods_in", "edit", with(editedContent(), {{"base_version", "1"}}), 2000)},
      {"previous line ids not texts",
       record("goods_in", "edit", with(editedContent(), {{"previous_line_ids", Json::array({1})}}), 2100)},
      {"a cancel without its moment", record("goods_in", "cancel", firstContent(), 5000)},
      {"a cancel with no instant",
       record("goods_in", "cancel", with(firstContent(), {{"cancelled_at", "yesterday"}}), 5100)},
  };
  expectRefused<core::FormatError>(refused);
}

}  // namespace
}  // namespace tamvio::data::local::testing
