/*
 * Records party, item, item price, batch and stock adjustment operations in the local store and
 * checks the database rows they leave, rendered as text. Most tests walk a table of cases: each
 * case's payload goes in through apply or applyTwice, then rows, ledger lines, stock movements,
 * serial entries and per-field clocks are read back with SQL and compared. Cases within one test
 * share a database, so each uses its own id or table and reads back only what it caused. The last
 * test works the other way round, recording malformed payloads and checking that the database is
 * unchanged after each one.
 */
#include <gtest/gtest.h>

#include "core/deterministic_id.h"
#include "store_fixture.h"
#include "master_row_text.h"

namespace tamvio::data::local::testing {
namespace {

Json json(const char* text) { return Json::parse(text); }

// The tests rely on t1 being earlier than t2 and t2 earlier than t3, since the later stamp decides
// which value a field keeps.
const std::string t1 = stamp(1000);
const std::string t2 = stamp(2000, 0, "b");
const std::string t3 = stamp(3000);

// Readers shared by the tests. Each query that can return several rows sorts them, because the
// expected values are whole multi-line strings and depend on row order.
class PartiesAndItems : public StoreTest {
protected:
  std::string row(const std::string& table, const std::string& id, const std::vector<std::string>& columns) {
    return rowText(db(), table, id, columns);
  }
  std::string rows(const std::string& sql) { return rowsText(db(), sql); }
  // Reads the journal lines posted for one source, which for an opening balance is the party's own
  // id. Sorting by account puts opening_equity before receivables, the order the expected strings
  // use.
  std::string ledgerOf(const std::string& sourceId) {
    return rows("SELECT account, party_id, debit_paise, credit_paise, entry_date, source_type, firm_id "
                "FROM ledger_entries WHERE source_id = '" + sourceId + "' ORDER BY account");
  }
  // The left join keeps movements that have no batch and shows them as "-", while other absent
  // values print as NULL. Rows are sorted by quantity alone, so B2 with 1500 comes before B-1 X
  // with 3000; give the movements of a new case different quantities to keep the order fixed.
  std::string movementsOf(const std::string& itemId) {
    return rows("SELECT m.kind, m.qty_delta_milli, coalesce(b.number, '-'), m.serials, m.godown_id, m.firm_id, "
                "m.occurred_on, m.source_id FROM stock_movements m LEFT JOIN batches b ON b.id = m.batch_id "
                "WHERE m.item_id = '" + itemId + "' ORDER BY m.qty_delta_milli");
  }
  std::string serialsOf(const std::string& itemId) {
    return rows("SELECT id, serial, direction, kind, occurred_on, invoice_id FROM serial_entries WHERE item_id = '" +
                itemId + "' ORDER BY serial");
  }
  // A sum over no rows is NULL in SQL, so coalesce turns it into the 0 expected for an item
  // without movements.
  std::int64_t stockOf(const std::string& itemId) {
    return count("SELECT coalesce(sum(qty_delta_milli), 0) FROM stock_movements WHERE item_id = '" + itemId + "'");
  }
  // Ledger invariant: every journal's debits equal its credits.
  std::int64_t unbalancedJournals() {
    // HAVING keeps only journals whose two sums differ and the outer query counts them. An empty
    // ledger therefore also gives 0.
    return count("SELECT count(*) FROM (SELECT journal_id FROM ledger_entries GROUP BY journal_id "
                 "HAVING sum(debit_paise) <> sum(credit_paise))");
  }
};

// One party create with the text expected afterwards. An empty ledger string means that no journal
// line may exist for the party.
struct PartyCase {
  std::string label;
  std::string id;
  Json payload;
  std::string party;   // name, type, credit limit
  std::string ledger;  // account party debit credit date source firm
};

TEST_F(PartiesAndItems, PartyCreatePostsAnOpeningBalanceOnlyWhenItHasAnAmountAndADate) {
  // The sign of the opening amount picks the sides. For p-give, -50000 credits receivables with
  // 50000 and debits opening_equity with the same amount; for p-get, +25000 debits receivables and
  // credits opening_equity. The last two cases post nothing, one for a zero amount and one for a
  // missing date. A type that is absent or null becomes customer.
  const std::vector<PartyCase> cases = {
      {"the shop owes the party", "p-give",
       json(R"({"name":"Asha","opening_balance_paise":-50000,"opening_balance_date":"2026-04-01"})"),
       "name=Asha | type=customer | credit_limit_paise=NULL",
       "opening_equity NULL 50000 0 2026-04-01 opening NULL\nreceivables p-give 0 50000 2026-04-01 opening NULL"},
      {"the party owes the shop", "p-get",
       json(R"({"name":"Bala","type":"supplier","credit_limit_paise":100000,"opening_balance_paise":25000,
                "opening_balance_date":"2026-03-31"})"),
       "name=Bala | type=supplier | credit_limit_paise=100000",
       "opening_equity NULL 0 25000 2026-03-31 opening NULL\nreceivables p-get 25000 0 2026-03-31 opening NULL"},
      {"a zero opening", "p-zero", json(R"({"name":"Chandra","opening_balance_paise":0,"opening_balance_date":"2026-04-01"})"),
       "name=Chandra | type=customer | credit_limit_paise=NULL", ""},
      {"an opening without a date", "p-undated", json(R"({"name":"Devi","type":null,"opening_balance_paise":700})"),
       "name=Devi | type=customer | credit_limit_paise=NULL", ""},
  };
  for (const PartyCase& c : cases) {
    SCOPED_TRACE(c.label);
    // The expected ledger holds a single journal, so a second posting of the same opening would
    // show up as extra lines.
    applyTwice(op("party", c.id, "create", c.payload, t1));
    EXPECT_EQ(row("parties", c.id, {"name", "type", "credit_limit_paise"}), c.party);
    EXPECT_EQ(ledgerOf(c.id), c.ledger);
  }
  EXPECT_EQ(unbalancedJournals(), 0);
  // Only keys present in the payload get a clock. The type column was filled with its default and
  // so has none.
  EXPECT_EQ(clockKeys(db(), "parties", "p-give"), "name,opening_balance_paise,opening_balance_date");

  // A later create of the same party merges its fields; the opening journal
  // already has its derived id and stays as first posted.
  applyTwice(op("party", "p-give", "create",
                json(R"({"name":"Asha Stores","opening_balance_paise":-90000,"opening_balance_date":"2026-04-02"})"), t2));
  EXPECT_EQ(row("parties", "p-give", {"name"}), "name=Asha Stores");
  EXPECT_EQ(ledgerOf("p-give"), cases[0].ledger);
}

// One item create with the movements, batches and serial entries it should produce. The stock
// figure is the sum of the movement quantities, checked apart from the text.
struct ItemCase {
  std::string label;
  std::string id;
  Json payload;
  std::string movements;  // kind qty batch serials godown firm date source
  std::string batches;    // number expiry mfg mrp
  std::string serials;    // id serial direction kind date invoice
  std::int64_t stock;
};

TEST_F(PartiesAndItems, ItemCreatePostsItsOpeningStockBatchesAndSerials) {
  // Batch numbers are stored trimmed, upper-cased and with runs of spaces reduced to one, so " b-1
  // x " becomes "B-1 X". In i-twice, "lot 7" and "LOT  7" are thus the same batch: the first entry
  // posts 1000 and the 4000 is dropped. In i-both the plain 1000 and the batch's 2000 are added to
  // 3000, and the opening godown applies to both movements. Serial entry ids are the movement id,
  // a colon and the serial.
  const std::vector<ItemCase> cases = {
      {"a plain opening with serials at a godown", "i-plain",
       json(R"({"name":"Phone","track_serials":true,"opening_stock_date":"2026-04-01","opening_stock_milli":2000,
                "opening_serials":["S1","S2"],"opening_godown_id":"G1","opening_firm_id":"F1"})"),
       R"(opening 2000 - ["S1","S2"] G1 F1 2026-04-01 i-plain)", "",
       core::DeterministicId::stockMovement("opening", "i-plain") + ":S1 S1 1 opening 2026-04-01 NULL\n" +
           core::DeterministicId::stockMovement("opening", "i-plain") + ":S2 S2 1 opening 2026-04-01 NULL",
       2000},
      {"opening batches without a plain quantity", "i-batches",
       json(R"({"name":"Syrup","track_batches":true,"opening_stock_date":"2026-04-01","opening_batches":[
                {"number":" b-1   x ","expiry_on":"2027-01-31","mrp_paise":9000,"qty_milli":3000},
                {"number":"B2","mfg_on":"2026-01-01","qty_milli":1500}]})"),
       "opening 1500 B2 NULL NULL NULL 2026-04-01 i-batches\nopening 3000 B-1 X NULL NULL NULL 2026-04-01 i-batches",
       "B-1 X 2027-01-31 NULL 9000\nB2 NULL 2026-01-01 NULL", "", 4500},
      {"a plain quantity and a batch are separate amounts", "i-both",
       json(R"({"name":"Rice","opening_stock_date":"2026-04-01","opening_stock_milli":1000,"opening_godown_id":"G1",
                "opening_batches":[{"number":"R1","qty_milli":2000}]})"),
       "opening 1000 - NULL G1 NULL 2026-04-01 i-both\nopening 2000 R1 NULL G1 NULL 2026-04-01 i-both",
       "R1 NULL NULL NULL", "", 3000},
      {"the same batch number twice posts once", "i-twice",
       json(R"({"name":"Oil","opening_stock_date":"2026-04-01","opening_batches":[
                {"number":"lot 7","qty_milli":1000},{"number":"LOT  7","qty_milli":4000}]})"),
       "opening 1000 LOT 7 NULL NULL NULL 2026-04-01 i-twice", "LOT 7 NULL NULL NULL", "", 1000},
      {"no opening date posts nothing", "i-none",
       json(R"({"name":"Tea","opening_stock_milli":5000,"opening_serials":["T1"],
                "opening_batches":[{"number":"A","qty_milli":1}]})"),
       "", "", "", 0},
      {"an empty serial list is no list", "i-empty",
       json(R"({"name":"Pen","opening_stock_date":"2026-04-01","opening_stock_milli":-500,"opening_serials":[]})"),
       "opening -500 - NULL NULL NULL 2026-04-01 i-empty", "", "", -500},
  };
  for (const ItemCase& c : cases) {
    SCOPED_TRACE(c.label);
    applyTwice(op("item", c.id, "create", c.payload, t1));
    EXPECT_EQ(movementsOf(c.id), c.movements);
    EXPECT_EQ(rows("SELECT number, expiry_on, mfg_on, mrp_paise FROM batches WHERE item_id = '" + c.id +
                   "' ORDER BY number"),
              c.batches);
    EXPECT_EQ(serialsOf(c.id), c.serials);
    EXPECT_EQ(stockOf(c.id), c.stock);
  }
  // The batch id is derived from the item id and the number, so the test can compute it without
  // querying for it.
  const std::string batch = core::DeterministicId::batch("i-batches", "B2");
  // A batch created from an item's opening stock gets clocks for all three mergeable fields, even
  // though B2's payload gave only mfg_on. A batch created by its own operation gets clocks only
  // for the keys it sent.
  EXPECT_EQ(clockKeys(db(), "batches", batch), "expiry_on,mfg_on,mrp_paise");
  EXPECT_EQ(row("batches", batch, {"item_id", "hlc"}), "item_id=i-batches | hlc=" + t1);
}

// Custom fields arrive as custom_1 but are stored in the column custom1. The payload key custom2
// lacks the underscore, so it is not mapped and its column stays NULL.
TEST_F(PartiesAndItems, ItemCreateFillsDefaultsAndCustomColumns) {
  applyTwice(op("item", "I1", "create", json(R"({"name":"Cap","custom_1":"Red","custom_6":"x","custom2":"no"})"), t1));
  EXPECT_EQ(row("items", "I1",
                {"unit", "kind", "sale_price_paise", "track_stock", "price_includes_tax", "purchase_price_includes_tax",
                 "returnable", "custom1", "custom2", "custom6"}),
            "unit=pcs | kind=product | sale_price_paise=0 | track_stock=0 | price_includes_tax=1 | "
            "purchase_price_includes_tax=NULL | returnable=0 | custom1=Red | custom2=NULL | custom6=x");
  // Clocks follow the payload keys and not the columns written, so the unmapped custom2 still gets
  // one.
  EXPECT_EQ(clockKeys(db(), "items", "I1"), "name,custom_1,custom_6,custom2");
}

// A create followed by an update of the same row. The columns must be listed in the order in which
// the expected text names them.
struct UpdateCase {
  std::string label;
  std::string entity;
  std::string table;
  Json create;
  Json update;
  std::vector<std::string> columns;
  std::string expected;
};

TEST_F(PartiesAndItems, UpdatesMergeTheMappedKeysAndPostNothing) {
  // An explicit null in an update clears the column, as with the credit limit going from 100000 to
  // NULL. Opening keys sent in an update post nothing: the item's 5000 adds no movement to the one
  // its create made. A batch keeps the item and number it was created with.
  const std::vector<UpdateCase> cases = {
      {"party terms and opening keys", "party", "parties",
       json(R"({"name":"Asha","credit_limit_paise":100000,"opening_balance_paise":500,"opening_balance_date":"2026-04-01"})"),
       json(R"({"type":"supplier","credit_limit_paise":null,"pan":"ABCDE1234F","opening_balance_paise":900})"),
       {"type", "credit_limit_paise", "pan"}, "type=supplier | credit_limit_paise=NULL | pan=ABCDE1234F"},
      {"item custom fields and flags", "item", "items",
       json(R"({"name":"Shirt","purchase_price_includes_tax":true,"opening_stock_date":"2026-04-01","opening_stock_milli":1000})"),
       json(R"({"custom_3":"XL","custom3":"ignored","purchase_price_includes_tax":null,"track_serials":true,
                "opening_stock_milli":5000})"),
       {"custom3", "purchase_price_includes_tax", "track_serials"},
       "custom3=XL | purchase_price_includes_tax=NULL | track_serials=1"},
      {"batch dates but never its item or number", "batch", "batches",
       json(R"({"item_id":"I1","number":"A1","mrp_paise":5000})"),
       json(R"({"expiry_on":"2027-01-31","mrp_paise":null,"number":"ZZ","item_id":"I9"})"),
       {"item_id", "number", "expiry_on", "mrp_paise"}, "item_id=I1 | number=A1 | expiry_on=2027-01-31 | mrp_paise=NULL"},
  };
  for (const UpdateCase& c : cases) {
    SCOPED_TRACE(c.label);
    apply(op(c.entity, "U", "create", c.create, t1));
    // Taken after the create, because the party and item creates post opening entries themselves.
    // Only rows added by the update may make a difference.
    const std::string books = rows("SELECT id FROM ledger_entries UNION ALL SELECT id FROM stock_movements");
    applyTwice(op(c.entity, "U", "update", c.update, t2));
    EXPECT_EQ(row(c.table, "U", c.columns), c.expected);
    EXPECT_EQ(rows("SELECT id FROM ledger_entries UNION ALL SELECT id FROM stock_movements"), books);
    const Json clocksNow = Json::parse(scalar("SELECT field_hlcs FROM \"" + c.table + "\" WHERE id = 'U'"));
    // Each key of the update must carry t2, including ones that changed no column, such as custom3
    // or a batch's number. A missing key falls back to a default and is reported as a mismatch
    // under its name instead of throwing.
    for (const auto& [key, value] : c.update.items()) EXPECT_EQ(clocksNow.value(key, std::string()), t2) << key;
  }
}

// The dump stays equal although the outbox gains a row, so in this form it does not cover the
// outbox, which is why the queued operation is counted separately.
TEST_F(PartiesAndItems, ItemPriceRecordIsQueuedButWritesNothing) {
  const std::string books = canonicalDump(database);
  store.record(op("item_price", "I1", "create",
                  json(R"({"item_id":"I1","sale_price_paise":1200,"effective_at":"2026-04-01T06:30:00Z"})"), t1));
  EXPECT_EQ(canonicalDump(database), books);
  EXPECT_EQ(count("SELECT count(*) FROM outbox WHERE entity = 'item_price'"), 1);
}

TEST_F(PartiesAndItems, BatchCreateInsertsOnceThenMergesOnlyItsDatesAndMrp) {
  // The id is computed from the number as typed, while the row stores it as "AB 12".
  const std::string id = core::DeterministicId::batch("I1", " ab  12 ");
  applyTwice(op("batch", id, "create", json(R"({"item_id":"I1","number":" ab  12 ","mrp_paise":5000})"), t1));
  EXPECT_EQ(row("batches", id, {"item_id", "number", "expiry_on", "mrp_paise"}),
            "item_id=I1 | number=AB 12 | expiry_on=NULL | mrp_paise=5000");
  // The item and number are fixed when the row is inserted and get no clock; only the fields that
  // can merge later are tracked.
  EXPECT_EQ(clockKeys(db(), "batches", id), "mrp_paise");

  // Typed again on another device with only an expiry date.
  applyTwice(op("batch", id, "create", json(R"({"item_id":"I2","number":"zz","expiry_on":"2027-03-31"})"), t3));
  // This update arrives after the t3 create but carries the earlier t2. Its expiry date loses to
  // the one stamped t3, while its price of 5500 wins because mrp_paise was last set at t1. The
  // row's own hlc stays at t3, the latest stamp seen.
  applyTwice(op("batch", id, "update", json(R"({"expiry_on":"2027-01-31","mrp_paise":5500})"), t2));
  EXPECT_EQ(row("batches", id, {"item_id", "number", "expiry_on", "mrp_paise", "hlc"}),
            "item_id=I1 | number=AB 12 | expiry_on=2027-03-31 | mrp_paise=5500 | hlc=" + t3);
}

// One stock adjustment with its expected movement and serial entries. An empty serials string
// means that no serial entry may exist for the item.
struct AdjustmentCase {
  std::string label;
  std::string id;
  Json payload;
  std::string movement;  // kind qty batch serials date note by godown firm source
  std::string serials;   // id serial direction kind date invoice
};

TEST_F(PartiesAndItems, StockAdjustmentWritesOneMovementAndItsSerialEntries) {
  // The date is the calendar day at +05:30: 20:00 UTC on 31 March is 01:30 on 1 April, so a-out is
  // dated 2026-04-01. The sign of the quantity gives the serial direction, -1 for -2000 and 1 for
  // 1500. A zero quantity has no direction, so its serials stay on the movement but create no
  // entries. An empty list is stored as NULL.
  const std::vector<AdjustmentCase> cases = {
      {"a removal of two serials", "a-out",
       json(R"({"item_id":"I1","qty_delta_milli":-2000,"occurred_at":"2026-03-31T20:00:00Z","serials":["S1","S2"],
                "note":"damaged","godown_id":"G1","firm_id":"F1"})"),
       R"(adjustment -2000 NULL ["S1","S2"] 2026-04-01 damaged user-1 G1 F1 NULL)",
       "a-out:S1 S1 -1 adjustment 2026-04-01 NULL\na-out:S2 S2 -1 adjustment 2026-04-01 NULL"},
      {"an addition into a batch", "a-in",
       json(R"({"item_id":"I2","qty_delta_milli":1500,"occurred_at":"2026-04-01T23:59:59+05:30","batch_id":"B1",
                "serials":["S3"]})"),
       R"(adjustment 1500 B1 ["S3"] 2026-04-01 NULL user-1 NULL NULL NULL)",
       "a-in:S3 S3 1 adjustment 2026-04-01 NULL"},
      {"a zero quantity moves no serial", "a-zero",
       json(R"({"item_id":"I3","qty_delta_milli":0,"occurred_at":"2026-04-01T00:00:00Z","serials":["S4"]})"),
       R"(adjustment 0 NULL ["S4"] 2026-04-01 NULL user-1 NULL NULL NULL)", ""},
      {"an empty serial list is none", "a-empty",
       json(R"({"item_id":"I4","qty_delta_milli":-10,"occurred_at":"2026-04-01T00:00:00Z","serials":[]})"),
       "adjustment -10 NULL NULL 2026-04-01 NULL user-1 NULL NULL NULL", ""},
  };
  for (const AdjustmentCase& c : cases) {
    SCOPED_TRACE(c.label);
    applyTwice(op("stock_adjustment", c.id, "create", c.payload, t1));
    // Each case has an item of its own, so the serial and stock reads below see only this
    // adjustment.
    const std::string item = c.payload["item_id"].get<std::string>();
    EXPECT_EQ(rows("SELECT kind, qty_delta_milli, batch_id, serials, occurred_on, note, created_by, godown_id, firm_id, "
                   "source_id FROM stock_movements WHERE id = '" + c.id + "'"),
              c.movement);
    EXPECT_EQ(serialsOf(item), c.serials);
    // With one movement per item the stock equals the delta. Posting a-out twice would give -4000
    // instead of -2000.
    EXPECT_EQ(stockOf(item), c.payload["qty_delta_milli"].get<std::int64_t>());
  }
}

TEST_F(PartiesAndItems, AFailedReadWritesNothingAndQueuesNothing) {
  // P1 and I1 must exist before the dump is taken, so that the update cases target real rows and
  // fail because of their values.
  apply(op("party", "P1", "create", json(R"({"name":"Asha"})"), t1));
  apply(op("item", "I1", "create", json(R"({"name":"Soap"})"), t1));
  // I2 is never created successfully, so a failed create must not leave even the bare item row
  // behind.
  const auto item = [](const char* payload) { return op("item", "I2", "create", json(payload), t2); };
  const auto adjustment = [](const char* payload) { return op("stock_adjustment", "A1", "create", json(payload), t2); };
  // Several cases are valid up to a late point. In the one with two opening batches, the item, the
  // plain 1000 and batch B1 could all be written before the second batch turns out to have no
  // number, so a partial write would show in the dump.
  const std::vector<std::pair<std::string, SyncOp>> cases = {
      {"party without a name", op("party", "P2", "create", json(R"({"type":"customer"})"), t2)},
      {"party type as a number", op("party", "P2", "create", json(R"({"name":"A","type":5})"), t2)},
      {"party opening as text",
       op("party", "P2", "create", json(R"({"name":"A","opening_balance_paise":"500","opening_balance_date":"2026-04-01"})"), t2)},
      {"party opening date as a number",
       op("party", "P2", "create", json(R"({"name":"A","opening_balance_paise":500,"opening_balance_date":20260401})"), t2)},
      {"party name cleared by an update", op("party", "P1", "update", json(R"({"name":null})"), t2)},
      {"item price as text", item(R"({"name":"A","sale_price_paise":"12"})")},
      {"item opening quantity with a fraction",
       item(R"({"name":"A","opening_stock_date":"2026-04-01","opening_stock_milli":1.5})")},
      {"item opening batches not a list", item(R"({"name":"A","opening_stock_date":"2026-04-01","opening_batches":"A1"})")},
      {"item opening batch not an object", item(R"({"name":"A","opening_stock_date":"2026-04-01","opening_batches":[5]})")},
      {"item second opening batch without a number",
       item(R"({"name":"A","opening_stock_date":"2026-04-01","opening_stock_milli":1000,
                "opening_batches":[{"number":"B1","qty_milli":1},{"qty_milli":2}]})")},
      {"item opening batch without a quantity",
       item(R"({"name":"A","opening_stock_date":"2026-04-01","opening_batches":[{"number":"B1"}]})")},
      {"item opening serial as a number",
       item(R"({"name":"A","opening_stock_date":"2026-04-01","opening_stock_milli":2000,"opening_serials":["S1",2]})")},
      {"item custom field as a number", op("item", "I1", "update", json(R"({"custom_1":5})"), t2)},
      {"new batch without its item", op("batch", "B9", "create", json(R"({"number":"X"})"), t2)},
      {"adjustment without its item", adjustment(R"({"qty_delta_milli":1,"occurred_at":"2026-04-01T00:00:00Z"})")},
      {"adjustment at no instant", adjustment(R"({"item_id":"I1","qty_delta_milli":1,"occurred_at":"yesterday"})")},
      {"adjustment serial as a number",
       adjustment(R"({"item_id":"I1","qty_delta_milli":-1,"occurred_at":"2026-04-01T00:00:00Z","serials":[7]})")},
  };
  // Passes false, unlike the item price test, whose default dump does not change when an operation
  // is queued.
  const std::string before = canonicalDump(database, false);
  for (const auto& [label, record] : cases) {
    SCOPED_TRACE(label);
    EXPECT_THROW(store.record(record), core::FormatError);
    // Compared after every case, so the trace names the first payload that left something behind.
    EXPECT_EQ(canonicalDump(database, false), before);
  }
}

}  // namespace
}  // namespace tamvio::data::local::testing
