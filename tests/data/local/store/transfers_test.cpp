/*
 * Exercises stock transfers through the local store: a create moves goods between two places, a
 * cancel moves them back, and neither posts to the ledger. Records come in by apply, as synced
 * ones do, or by record, which also queues them in the outbox. Tables of cases go through run,
 * which applies each record twice and compares nets; single rows are then read by SQL, since a net
 * cannot show postings that cancel out.
 */
#include <gtest/gtest.h>

#include "stock_books.h"

namespace tamvio::data::local::testing {
namespace {

const std::string transferId = "0195f3a0-0000-7000-8000-0000000000f1";

// From the main place to godown gA: a batched line with a serial, a plain
// line, and a line whose empty serial list moves no serial.
Json transferPayload() {
  return Json::parse(R"({
    "number": "TRF-A-0001", "transfer_date": "2026-03-10", "from_godown_id": null, "to_godown_id": "gA",
    "firm_id": "f1", "note": "to the van",
    "lines": [
      {"id": "T1", "item_id": "item-s", "qty_milli": 3000, "batch_id": "b1", "serials": ["S1"]},
      {"id": "T2", "item_id": "item-b", "qty_milli": 500},
      {"id": "T3", "item_id": "item-s", "qty_milli": 1000, "serials": []}
    ]})");
}

// item-s sums T1 and T3, 3000 + 1000 = 4000. The main place comes before gA because SQLite sorts
// NULL first.
const char* const movedStock = "item-b@main -500; item-b@gA 500; item-s@main -4000; item-s@gA 4000";

class StockTransfers : public StockBooksTest {
protected:
  // The op id is built from entity, id, type and stamp, not from the payload, so calling create()
  // or cancel() again with the same id and stamp names the record applied earlier.
  static SyncOp create(Json payload = transferPayload(), std::int64_t at = 1000, std::string id = transferId) {
    return op("stock_transfer", std::move(id), "create", std::move(payload), stamp(at));
  }
  // The default moment is still 31 March in UTC but already 01:30 on 1 April in India, so a
  // reversal dated by the wrong day would show.
  static SyncOp cancel(std::string when = "2026-03-31T20:00:00Z", std::int64_t at = 2000,
                       std::string id = transferId) {
    return op("stock_transfer", std::move(id), "cancel", {{"cancelled_at", std::move(when)}}, stamp(at));
  }
  // No row expects a ledger or serial net: a transfer posts no money, and S1 goes out (-1) and in
  // (+1), which makes 0.
  static SequenceCase row(std::string label, std::vector<SyncOp> records, std::string stock) {
    return {std::move(label), std::move(records), std::move(stock), "", ""};
  }
  // rows reads just the first column, so the fields are joined into one; without coalesce a single
  // NULL would turn the whole text into NULL.
  std::string header() {
    return rows("SELECT coalesce(firm_id, '-') || ' ' || number || ' ' || transfer_date || ' ' || "
                "coalesce(from_godown_id, 'main') || '>' || coalesce(to_godown_id, 'main') || ' ' || "
                "coalesce(note, '-') || ' ' || status || ' ' || coalesce(cancelled_at, '-') || ' ' || "
                "coalesce(created_by, '-') FROM stock_transfers");
  }
};

TEST_F(StockTransfers, CreateWritesTheTransferAndMovesItsStockOnce) {
  // Gives T1 another quantity, adds T4 and names another target, so any part of it that was
  // applied would show in the stock.
  const Json changed = Json::parse(R"({"number": "TRF-A-0002", "transfer_date": "2026-03-11", "to_godown_id": "gB",
    "lines": [{"id": "T1", "item_id": "item-s", "qty_milli": 9000}, {"id": "T4", "item_id": "item-b",
    "qty_milli": 1}]})");
  run({
      row("from the main place into a godown", {create()}, movedStock),
      row("a create of a held transfer changes nothing", {create(), create(changed, 3000)}, movedStock),
      row("a create of a held transfer cannot defeat its cancel", {create(), create(changed, 3000), cancel()}, ""),
  });
  // run clears the books before each row and not after, so this reads what the third row left
  // behind.
  EXPECT_EQ(header(), "f1 TRF-A-0001 2026-03-10 main>gA to the van cancelled 1774987200 user-1");
  // Positions count from 0 in payload order. The empty serial list of T3 is stored as NULL, like
  // the absent one of T2.
  EXPECT_EQ(rows("SELECT id || ' ' || transfer_id || ' ' || position || ' ' || qty_milli || ' ' || "
                 "coalesce(batch_id, '-') || ' ' || coalesce(serials, 'NULL') FROM stock_transfer_lines ORDER BY id"),
            "T1 " + transferId + " 0 3000 b1 [\"S1\"]; T2 " + transferId + " 1 500 - NULL; T3 " + transferId +
                " 2 1000 - NULL");
}

TEST_F(StockTransfers, MovementsCarryThePlacesTheFirmAndTheSerials) {
  applyTwice(create());
  EXPECT_EQ(rows("SELECT kind || ' ' || item_id || ' ' || qty_delta_milli || ' ' || coalesce(godown_id, 'main') || "
                 "' ' || firm_id || ' ' || occurred_on || ' ' || source_id FROM stock_movements "
                 "WHERE item_id = 'item-b' ORDER BY kind"),
            "transfer_in item-b 500 gA f1 2026-03-10 t2; transfer_out item-b -500 main f1 2026-03-10 t2");
  // The serial goes out of one place and into the other: it is still in stock.
  EXPECT_EQ(rows("SELECT kind || ' ' || direction FROM serial_entries ORDER BY kind"),
            "transfer_in 1; transfer_out -1");
  EXPECT_EQ(serials(), "");
  // Counts entries, because the net in ledger() would also be empty for two that cancel out.
  EXPECT_EQ(count("SELECT count(*) FROM ledger_entries"), 0);
}

TEST_F(StockTransfers, CancelReturnsTheStockOfBothPlacesOnce) {
  run({
      row("the cancel nets both places to zero", {create(), cancel()}, ""),
      row("a second cancel posts nothing", {create(), cancel(), cancel("2026-04-05T10:00:00Z", 3000)}, ""),
      row("a cancel of a transfer this device lacks writes nothing", {cancel()}, ""),
  });
  // The last row above left no transfer, so the books are built anew, with each record applied
  // once.
  clearDocuments();
  apply(create());
  apply(cancel());
  apply(cancel("2026-04-05T10:00:00Z", 3000));
  // The first cancel's moment stays; the reversal is dated on its Indian business day.
  EXPECT_EQ(header(), "f1 TRF-A-0001 2026-03-10 main>gA to the van cancelled 1774987200 user-1");
  // Three lines give three movements of each kind. 20:00 UTC on 31 March plus 5:30 falls on 1
  // April, and the second cancel, of 5 April, adds none.
  EXPECT_EQ(rows("SELECT kind || '@' || occurred_on || ' ' || count(*) FROM stock_movements "
                 "GROUP BY kind, occurred_on ORDER BY kind"),
            "transfer_in@2026-03-10 3; transfer_in_cancel@2026-04-01 3; transfer_out@2026-03-10 3; "
            "transfer_out_cancel@2026-04-01 3");
  // Only T1 carries a serial, so there is one entry of each kind, and the cancel writes both with
  // the direction turned round.
  EXPECT_EQ(rows("SELECT kind || ' ' || direction FROM serial_entries ORDER BY kind"),
            "transfer_in 1; transfer_in_cancel -1; transfer_out -1; transfer_out_cancel 1");
  // A cancel whose moment is no instant is refused even where another cancel
  // stands, so that every computer refuses it alike; one of a transfer this
  // computer lacks waits for the create and is not read yet.
  EXPECT_THROW(apply(cancel("not a moment", 4000)), core::FormatError);
  EXPECT_NO_THROW(apply(cancel("not a moment", 4000, "0195f3a0-0000-7000-8000-0000000000f2")));
}

// An own cancel is queued naming the record it was made on, so that every
// computer weighs it against the same rival.
TEST_F(StockTransfers, AnOwnCancelNamesTheRecordItWasMadeOn) {
  apply(create());
  store.record(cancel());
  // With no WHERE, this relies on the cancel being the one row queued; the create came in by
  // apply.
  EXPECT_EQ(scalar("SELECT json_extract(payload, '$.base_op') FROM outbox"), create().opId);
  // This cancel is queued as well, with the first cancel as its base, yet it is noted as
  // superseded and leaves the header as it was.
  store.record(cancel("2026-04-05T10:00:00Z", 3000));
  EXPECT_EQ(scalar("SELECT json_extract(payload, '$.base_op') FROM outbox WHERE hlc = '" + stamp(3000) + "'"),
            cancel().opId);
  EXPECT_EQ(scalar("SELECT reason FROM sync_rejections WHERE op_id = '" + cancel("x", 3000).opId + "'"), "superseded");
  EXPECT_EQ(header(), "f1 TRF-A-0001 2026-03-10 main>gA to the van cancelled 1774987200 user-1");
}

TEST_F(StockTransfers, StrictReadsFailAndWriteNothing) {
  // This transfer holds T1 to T3 under another id: the malformed cancel needs it as a target, and
  // the last check needs its line ids to clash with. The bad creates use the default id, which is
  // not held here.
  apply(create(transferPayload(), 1000, "0195f3a0-0000-7000-8000-0000000000f9"));
  auto with = [](const char* keys) {
    Json payload = transferPayload();
    // update replaces whole top-level keys, so a given lines array takes the place of all three
    // lines.
    payload.update(Json::parse(keys));
    return payload;
  };
  Json noNumber = transferPayload();
  noNumber.erase("number");
  // The first three rows still carry T1 to T3, which the stored transfer holds, so the format
  // failure has to come before the clash of line ids.
  expectRefused<core::FormatError>({
      {"no number", create(noNumber)},
      {"a date that is no text", create(with(R"({"transfer_date": 20260310})"))},
      {"a godown that is no text", create(with(R"({"to_godown_id": 7})"))},
      {"no lines", create(with(R"({"lines": null})"))},
      {"a line not an object", create(with(R"({"lines": ["T1"]})"))},
      {"a line without an id", create(with(R"({"lines": [{"item_id": "i", "qty_milli": 1}]})"))},
      {"a line without an item", create(with(R"({"lines": [{"id": "T1", "item_id": null, "qty_milli": 1}]})"))},
      {"a quantity as text", create(with(R"({"lines": [{"id": "T1", "item_id": "i", "qty_milli": "1"}]})"))},
      {"a serial that is no text",
       create(with(R"({"lines": [{"id": "T1", "item_id": "i", "qty_milli": 1, "serials": [1]}]})"))},
      {"a cancel whose moment is no instant", cancel("yesterday", 2000, "0195f3a0-0000-7000-8000-0000000000f9")},
  });
  // A line that another transfer holds fails the record instead of moving that line.
  expectRefused<ConstraintViolation>({{"a line id of another transfer", create()}});
}

}  // namespace
}  // namespace tamvio::data::local::testing
