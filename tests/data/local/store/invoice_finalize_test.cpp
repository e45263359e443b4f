/*
 * Checks what finalize records of bills leave in the local store: header and line rows, ledger
 * journals, stock movements and serial entries. Payloads are built from line drafts, applied to
 * the fixture's database, and the result is read back as compact text or counts and compared with
 * literals written by hand. A source document is finalized before the sale or credit note that
 * names it, because the effect of the later one depends on rows the earlier one left. The database
 * is shared by all cases of a test, so table-driven tests either empty it before each case or rely
 * on refused records leaving nothing behind.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/moment.h"
#include "domain/posting/posting.h"
#include "invoice_fixture.h"

namespace tamvio::data::local::testing {
namespace {

const LineDraft saleLine{"l1", trackedItem, 2000, 50000};  // 100000 + 9000 + 9000
// Two pieces and two serials: each serial named here is expected as its own entry of one piece,
// beside a single stock movement of 2000 milli.
const LineDraft serialLine{"l2", serialItem, 2000, 10000, {{"serials", {"S1", "S2"}}}};  // 20000 + 1800 + 1800
const LineDraft untrackedLine{"l3", untrackedItem, 1000, 10000};  // 10000 + 900 + 900
// Without an item id the built line has no item_id key at all, so it has money amounts but nothing
// whose stock could move.
const LineDraft typedLine{"l4", std::nullopt, 1000, 5000};  // 5000 + 450 + 450

// Amounts are debit minus credit, so credits are negative and a balanced bill adds up to 0: 118000
// - 100000 - 9000 - 9000. Accounts stand in alphabetical order because ledgerText sorts by
// account, then party; a new expected text must keep that order.
const std::string saleLedger = "gst_out_cgst=-9000 gst_out_sgst=-9000 receivables/party-1=118000 sales=-100000";

// One finalize and the three texts it must lead to, in the formats of ledgerText, stockText and
// serialText. Those leave out sums of 0, so an empty text means that nothing is left on balance.
struct FinalizeCase {
  std::string label;
  Json payload;
  std::string ledger;
  std::string stock;
  std::string serials = "";
};

TEST_F(InvoiceTest, FinalizeWritesTheDocumentAndPostsByKind) {
  // One set of keys goes to many kinds to show which of them each kind posts. A sale uses the
  // commission and the TDS and leaves out the TCS; a purchase uses the TCS alone; the notes and
  // the orders post none of them.
  const Json referred = {{"referrer_id", "agent-1"}, {"commission_paise", 1000}, {"tds_paise", 2000},
                         {"tcs_paise", 300}};
  // Worked numbers: a unit size of 12000 turns 2000 milli into 2000 * 12000 / 1000 = 24000 of
  // stock, while the money stays as billed. TDS lowers what the party owes, 118000 - 2000 =
  // 116000, and TCS raises what is owed to a supplier, 118000 + 300 = 118300. In the round-off
  // case the tax is 10001 * 900 / 10000 = 900 per half, so the lines give 11801 and a round-off of
  // -1 brings the total to 11800, which needs a debit of 1 to balance.
  const std::vector<FinalizeCase> cases = {
      {"a sale without type is a sale", bill("", {saleLine}), saleLedger, "item-t=-2000"},
      {"serials, a batch, a bigger unit and a godown",
       bill("sale", {LineDraft{"l1", trackedItem, 2000, 50000, {{"unit_size_milli", 12000}, {"batch_id", "b1"}}},
                     serialLine},
            {{"godown_id", "g1"}}),
       "gst_out_cgst=-10800 gst_out_sgst=-10800 receivables/party-1=141600 sales=-120000",
       "item-s/g1=-2000 item-t/g1/b1=-24000", "item-s/S1=-1 item-s/S2=-1"},
      {"a sale with a referrer and TDS", bill("sale", {saleLine}, referred),
       "commission=1000 gst_out_cgst=-9000 gst_out_sgst=-9000 receivables/agent-1=-1000 "
       "receivables/party-1=116000 sales=-100000 tds_receivable=2000",
       "item-t=-2000"},
      {"a cash sale posts no TDS", without(bill("sale", {saleLine}, {{"tds_paise", 2000}}), "party_id"),
       "gst_out_cgst=-9000 gst_out_sgst=-9000 receivables=118000 sales=-100000", "item-t=-2000"},
      {"a negative round-off is a debit",
       bill("sale", {LineDraft{"l1", trackedItem, 1000, 10001}}, {{"round_off_paise", -1}, {"total_paise", 11800}}),
       "gst_out_cgst=-900 gst_out_sgst=-900 receivables/party-1=11800 round_off=1 sales=-10001", "item-t=-1000"},
      {"lines without a tracked item move nothing", bill("sale", {untrackedLine, typedLine}),
       "gst_out_cgst=-1350 gst_out_sgst=-1350 receivables/party-1=17700 sales=-15000", ""},
      {"a purchase with TCS", bill("purchase", {saleLine}, referred),
       "gst_in_cgst=9000 gst_in_sgst=9000 purchases=100000 receivables/party-1=-118300 tcs_paid=300",
       "item-t=2000"},
      {"a purchase with the tax in its cost",
       bill("purchase", {saleLine}, {{"supplier_gst", true}, {"gst_mode", "composition"}}),
       "purchases=118000 receivables/party-1=-118000", "item-t=2000"},
      {"a credit note mirrors a sale", bill("credit_note", {saleLine}, referred),
       "gst_out_cgst=9000 gst_out_sgst=9000 receivables/party-1=-118000 sales=100000", "item-t=2000"},
      {"a debit note mirrors a purchase and posts no TCS", bill("debit_note", {saleLine}, referred),
       "gst_in_cgst=-9000 gst_in_sgst=-9000 purchases=-100000 receivables/party-1=118000", "item-t=-2000"},
      {"a challan moves stock only", bill("delivery_challan", {saleLine, serialLine}), "",
       "item-s=-2000 item-t=-2000", "item-s/S1=-1 item-s/S2=-1"},
      {"a reserving challan moves nothing",
       bill("delivery_challan", {saleLine, serialLine}, {{"reserves_stock", true}}), "", ""},
      {"a quotation posts nothing", bill("quotation", {saleLine}, referred), "", ""},
      {"a sale order posts nothing", bill("sale_order", {saleLine}, referred), "", ""},
      {"a purchase order posts nothing", bill("purchase_order", {saleLine}, referred), "", ""},
      {"a proforma invoice posts nothing", bill("proforma", {saleLine}, referred), "", ""},
  };
  for (const FinalizeCase& row : cases) {
    SCOPED_TRACE(row.label);
    // Every case finalizes the same id inv-1, so rows of the case before would hide or distort its
    // result.
    resetBooks();
    applyTwice(finalize("inv-1", row.payload));
    EXPECT_EQ(ledgerText(database), row.ledger);
    EXPECT_EQ(stockText(database), row.stock);
    EXPECT_EQ(serialText(database), row.serials);
    expectSoundBooks();
    // The first case has no type key; the default given here makes it expect the stored type
    // "sale".
    EXPECT_EQ(invoiceColumn("inv-1", "type"), row.payload.value("type", "sale"));
    // The two columns are joined into one text: version 1 followed by status final.
    EXPECT_EQ(invoiceColumn("inv-1", "version || status"), "1final");
    // Every line gets a row, also one without an item or of a kind that moves no stock, so this
    // count is independent of the stock text.
    EXPECT_EQ(count("SELECT count(*) FROM invoice_lines WHERE invoice_id = 'inv-1'"),
              static_cast<std::int64_t>(row.payload["lines"].size()));
  }
}

// The challan dl1 took its 2000 out itself, so the sale line made from it must not do so again.
// The challan dl2 only reserved, so its 1000 leaves with the sale, as does the 3000 of sl3, which
// has no source. Together that is -2000 - 1000 - 3000 = -6000.
TEST_F(InvoiceTest, SaleLinesBilledFromAChallanMoveStockOnlyWhenTheChallanReserved) {
  applyTwice(finalize("dc-1", bill("delivery_challan", {LineDraft{"dl1", trackedItem, 2000}})));
  applyTwice(finalize("dc-2", bill("delivery_challan", {LineDraft{"dl2", trackedItem, 1000}},
                                   {{"reserves_stock", true}, {"number", 2}})));
  applyTwice(finalize("inv-1", bill("sale", {
                                                LineDraft{"sl1", trackedItem, 2000, 10000, {{"source_line_id", "dl1"}}},
                                                LineDraft{"sl2", trackedItem, 1000, 10000, {{"source_line_id", "dl2"}}},
                                                LineDraft{"sl3", trackedItem, 3000},
                                            },
                                    {{"number", 3}})));
  // The filter on the kind keeps the challan's own movement out of the text, so only what the sale
  // moved is compared; the total below then includes both.
  EXPECT_EQ(rowsText(database, "SELECT source_id, qty_delta_milli FROM stock_movements WHERE kind = 'invoice' "
                               "ORDER BY source_id"),
            "sl2=-1000 sl3=-3000");
  EXPECT_EQ(stockText(database), "item-t=-6000");
  expectSoundBooks();
}

TEST_F(InvoiceTest, ASaleFromAnOrderOrAQuotationMovesItsStock) {
  struct Case {
    std::string label;
    std::string source;
    Json sourceKeys;
    std::string saleMoves;
  };
  // Only a source that has already moved the goods silences the sale's line. Orders, quotations
  // and reserving challans leave stock alone, so the sale moves the full 2000.
  const std::vector<Case> cases = {
      {"a sale order", "sale_order", Json::object(), "sl1=-2000"},
      {"a quotation", "quotation", Json::object(), "sl1=-2000"},
      {"a reserving challan", "delivery_challan", {{"reserves_stock", true}}, "sl1=-2000"},
      {"a challan that moved the stock", "delivery_challan", Json::object(), ""},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.label);
    resetBooks();
    applyTwice(finalize("src-1", bill(row.source, {LineDraft{"dl1", trackedItem, 2000}}, row.sourceKeys)));
    applyTwice(finalize("inv-1", bill("sale", {LineDraft{"sl1", trackedItem, 2000, 10000, {{"source_line_id", "dl1"}}}},
                                      {{"number", 2}})));
    EXPECT_EQ(rowsText(database, "SELECT source_id, qty_delta_milli FROM stock_movements WHERE kind = 'invoice'"),
              row.saleMoves);
    // The sum is the same in all four cases, whichever document moved the goods. It would be -4000
    // if both did and empty if neither did.
    EXPECT_EQ(stockText(database), "item-t=-2000") << "the goods leave once";
  }
}

TEST_F(InvoiceTest, CreditNoteTakesBackItsShareOfTheBillsCommission) {
  struct Case {
    std::string label;
    // The bill's commission is 1000 for 2000 milli, so returning 1000 milli cancels 1000 * 1000 /
    // 2000 = 500. Returning 3000 would give 1500 and is held at the 1000 that was posted.
    std::int64_t returnedQtyMilli;  // of the bill's 2000 at 500.00
    bool referred;
    std::string commission;  // net of the note's commission-cancel journal
  };
  const std::vector<Case> cases = {
      {"half the bill", 1000, true, "commission/cn-1=-500 receivables/cn-1/agent-1=500"},
      {"the whole bill", 2000, true, "commission/cn-1=-1000 receivables/cn-1/agent-1=1000"},
      {"never more than the commission", 3000, true, "commission/cn-1=-1000 receivables/cn-1/agent-1=1000"},
      {"a bill without a referrer", 1000, false, ""},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.label);
    resetBooks();
    Json sale = bill("sale", {saleLine});
    if (row.referred) sale.update(Json{{"referrer_id", "agent-1"}, {"commission_paise", 1000}});
    applyTwice(finalize("inv-1", sale));
    // The note is tied to the bill by source_document_id in its header; its line names no source
    // line. The source type in the query below separates the commission journal from the note's
    // ordinary one, and its signs are the reverse of the sale's: commission is credited and the
    // agent debited.
    applyTwice(finalize("cn-1", bill("credit_note", {LineDraft{"cl1", trackedItem, row.returnedQtyMilli, 50000}},
                                     {{"source_document_id", "inv-1"}, {"number", 2}})));
    EXPECT_EQ(rowsText(database, "SELECT account, source_id, party_id, sum(debit_paise - credit_paise) "
                                 "FROM ledger_entries WHERE source_type = 'commission_cancel' GROUP BY 1, 2, 3 "
                                 "ORDER BY 1, 2, 3"),
              row.commission);
    expectSoundBooks();
  }
}

// An own record echoed back, a re-read after a scope change or after a
// backup restore brings the finalize of a document that exists already; it
// must not take the document back to its first version.
// The stock rows of a line are named by its id whatever its case, so a line
// id is its document's whatever its case too.
// A line the tax calculator refuses is refused by the store too: kept, it
// would stop every screen that works the bill out again.
TEST_F(InvoiceTest, ALineTheBillCannotBeWorkedOutFromIsRefused) {
  struct Case {
    const char* label;
    LineDraft line;
  };
  // The line builder ignores the discount when it computes amounts, so the totals of these bills
  // still add up and the refusal has to come from the line itself. In the last case the line is
  // worth 1000 * 500 / 1000 = 500, less than its discount of 900.
  const std::vector<Case> cases{
      {"a negative price with a discount", LineDraft{"l1", trackedItem, 2000, -500, {{"discount_paise", 100}}}},
      {"no quantity", LineDraft{"l1", trackedItem, 0, 500}},
      {"a discount above the line", LineDraft{"l1", trackedItem, 1000, 500, {{"discount_paise", 900}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_THROW(apply(finalize("inv-bad", bill("sale", {c.line}))), RefusedRecord);
  }
  // Counted once after the loop: no case resets the books, so a row left by any of the three would
  // show here.
  EXPECT_EQ(count("SELECT count(*) FROM invoices"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM stock_movements"), 0);
}

TEST_F(InvoiceTest, ALineIdAnotherDocumentOwnsIsRefusedWhateverItsCase) {
  apply(finalize("inv-1", bill("purchase", {LineDraft{"l1", trackedItem, 4000, 1000}})));
  for (const std::string lineId : {"L1", "l1"}) {
    SCOPED_TRACE(lineId);
    // Built with invoiceOp because finalize() stamps every record with 1000; this one has to come
    // later than the purchase that owns l1.
    EXPECT_THROW(apply(invoiceOp("inv-2", "finalize", bill("sale", {LineDraft{lineId, trackedItem, 1000, 1000}}),
                                 stamp(2000))),
                 RefusedRecord);
  }
  EXPECT_EQ(count("SELECT count(*) FROM invoices"), 1);
  EXPECT_EQ(count("SELECT sum(qty_delta_milli) FROM stock_movements"), 4000);
  // an edit may keep its own lines in any case, never take another's
  apply(finalize("inv-2", bill("sale", {LineDraft{"l2", trackedItem, 1000, 1000}}, {{"number", 2}})));
  // L2 is the bill's own line in another case and would be accepted alone; L1 belongs to inv-1 and
  // makes the whole edit fail. The next edit is again based on version 1, which holds only if this
  // refusal left the version unchanged.
  EXPECT_THROW(apply(edit("inv-2", 1, bill("sale", {LineDraft{"L2", trackedItem, 1000, 1000},
                                                     LineDraft{"L1", trackedItem, 1000, 1000}}))),
               RefusedRecord);
  apply(edit("inv-2", 1, bill("sale", {LineDraft{"L2", trackedItem, 2000, 1000}})));
  EXPECT_EQ(count("SELECT version FROM invoices WHERE id = 'inv-2'"), 2);
  // The purchase brought in 4000 and the edited sale takes 2000, so 2000 remain. The first
  // version's 1000 must no longer count, or the sum would be 1000.
  EXPECT_EQ(count("SELECT sum(qty_delta_milli) FROM stock_movements"), 2000);
}

// Brings a bill into a given state, sends its finalize again in several forms and expects an
// identical database. The books are also compared with those of a new database that saw only the
// current content, so a state that was already wrong before the repeat is noticed too.
TEST_F(InvoiceTest, FinalizeOfAnExistingInvoiceChangesNothing) {
  const Json first = bill("sale", {saleLine, serialLine});
  const Json edited = bill("sale", {LineDraft{"l1", trackedItem, 5000, 50000}, LineDraft{"l5", untrackedItem}},
                           {{"invoice_date", "2026-03-11"}});
  const Json lostALine = bill("sale", {saleLine}, {{"notes", "other"}});
  struct Case {
    std::string label;
    std::vector<SyncOp> before;
    std::vector<SyncOp> current;  // what the books must net to
  };
  // A cancelled or binned bill must net to nothing, hence the empty list. An edited one must net
  // to a finalize of the edited content under the same id, since booksText groups the ledger by
  // document. The restore is based on version 2 because the delete before it was based on version
  // 1.
  const std::vector<Case> cases = {
      {"as finalized", {finalize("inv-1", first)}, {finalize("inv-1", first)}},
      {"edited", {finalize("inv-1", first), edit("inv-1", 1, edited)}, {finalize("inv-1", edited)}},
      {"cancelled", {finalize("inv-1", first), cancel("inv-1")}, {}},
      {"binned", {finalize("inv-1", first), bin("inv-1", "delete", 1)}, {}},
      {"restored",
       {finalize("inv-1", first), bin("inv-1", "delete", 1), bin("inv-1", "restore", 2)},
       {finalize("inv-1", first)}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.label);
    resetBooks();
    for (const SyncOp& record : row.before) applyTwice(record);
    const std::string before = canonicalDump(database);
    // This has the same id and stamp as the record already applied. The one after it has a later
    // stamp than any other record here and lacks the serial line, so taking it as new content
    // would drop l2 and change its stock.
    apply(finalize("inv-1", first));
    apply(op("invoice", "inv-1", "finalize", lostALine, stamp(9000)));
    for (const SyncOp& record : row.before) apply(record);  // and every later record again
    EXPECT_EQ(canonicalDump(database), before);
    // The dump above shows that nothing changed; this compares net sums only, because a bill with
    // a history holds more journals and movements than a fresh one with equal balances.
    EXPECT_EQ(booksText(database), freshBooks(row.current));
    expectSoundBooks();
  }
}

TEST_F(InvoiceTest, FinalizeStoresHeaderAndLineColumnsAsRead) {
  applyTwice(finalize("inv-1", bill("sale",
                                    {LineDraft{"l1", trackedItem, 1000, 10000, {{"serials", Json::array()}}},
                                     LineDraft{"l2", serialItem, 1000, 10000,
                                              {{"serials", Json::array({"S1"})}, {"details", {{"warranty", 12}}},
                                               {"unit_size_milli", nullptr}}},
                                     LineDraft{"l3", untrackedItem, 1000, 10000, {{"details", "free text"}}}},
                                    {{"custom_fields", Json::object()},
                                     {"transport", {{"vehicle_no", "KA01"}}},
                                     {"prescription", "not an object"},
                                     {"reserves_stock", true},
                                     {"supplier_gst", true},
                                     {"gst_mode", "none"}})));
  // In SQL a join with NULL gives NULL, so the columns expected to be empty are wrapped. An empty
  // object and a value that is no object are both stored as NULL.
  EXPECT_EQ(invoiceColumn("inv-1", "coalesce(custom_fields, 'NULL') || ' ' || transport || ' ' || "
                                   "coalesce(prescription, 'NULL')"),
            R"(NULL {"vehicle_no":"KA01"} NULL)");
  // a sale never reserves stock, and a sale's tax is never in its cost
  EXPECT_EQ(invoiceColumn("inv-1", "reserves_stock || tax_in_cost"), "00");
  // The payload gives 11:00 at +05:30, which is 05:30 UTC; the column holds whole seconds, hence
  // the division of the milliseconds by 1000.
  EXPECT_EQ(invoiceColumn("inv-1", "finalized_at"),
            std::to_string(core::toMillis(core::parseMoment("2026-03-10T05:30:00Z")) / 1000));
  // The user id comes from the record around the payload, the name from made_by_name inside it.
  EXPECT_EQ(invoiceColumn("inv-1", "created_by || ' ' || created_by_name || ' ' || series_id || ' ' || number"),
            "user-1 Asha series-a 1");
  // The last column follows the equals sign. A unit size that is missing or null is stored as
  // 1000, an empty serial list as NULL, and details that are plain text keep their JSON quotes.
  EXPECT_EQ(rowsText(database, "SELECT id, position, unit_size_milli, coalesce(serials, 'NULL'), "
                               "coalesce(details, 'NULL') FROM invoice_lines ORDER BY position"),
            R"(l1/1/1000/NULL=NULL l2/2/1000/["S1"]={"warranty":12} l3/3/1000/NULL="free text")");

  struct TaxInCost {
    std::string label;
    std::string kind;
    Json keys;
    std::string stored;
  };
  // The flag needs both supplier_gst as the boolean true and a mode of composition or none. The
  // text "true", a regular mode or a missing mode each give 0.
  const std::vector<TaxInCost> cases = {
      {"a composition purchase", "purchase", {{"supplier_gst", true}, {"gst_mode", "composition"}}, "1"},
      {"an unregistered debit note", "debit_note", {{"supplier_gst", true}, {"gst_mode", "none"}}, "1"},
      {"a regular purchase order", "purchase_order", {{"supplier_gst", true}, {"gst_mode", "regular"}}, "0"},
      {"supplier_gst not the value true", "purchase", {{"supplier_gst", "true"}, {"gst_mode", "none"}}, "0"},
      {"no mode", "purchase", {{"supplier_gst", true}}, "0"},
  };
  for (const TaxInCost& row : cases) {
    SCOPED_TRACE(row.label);
    resetBooks();
    applyTwice(finalize("inv-2", bill(row.kind, {saleLine}, row.keys)));
    EXPECT_EQ(invoiceColumn("inv-2", "tax_in_cost"), row.stored);
  }
}

TEST_F(InvoiceTest, AFinalizeThatCannotBeReadOrPostedLeavesNothing) {
  const Json good = bill("sale", {saleLine, serialLine});
  const auto typeError = [](const std::function<void()>& record) { EXPECT_THROW(record(), core::FormatError); };
  // A value the domain's rules refuse is a malformed value of the record too.
  const auto argumentError = [](const std::function<void()>& record) {
    EXPECT_THROW(record(), core::FormatError);
  };
  const auto unbalanced = [](const std::function<void()>& record) {
    EXPECT_THROW(record(), domain::posting::JournalUnbalanced);
  };
  // Changes the second line only, so a good line stands before the faulty one and must not be kept
  // either. A null replaces the value but leaves the key in place, which tests a null field and
  // not an absent one.
  const auto withLine = [&](const Json& extra) {
    Json payload = good;
    payload["lines"][1].update(extra);
    return payload;
  };
  struct Case {
    std::string label;
    Json payload;
    std::function<void(const std::function<void()>&)> expect;
  };
  // In the last case every value is readable, but the party would be debited 117999 against
  // credits of 118000, so it fails only when the journal is checked for balance.
  const std::vector<Case> cases = {
      {"no series", without(good, "series_id"), typeError},
      {"a number as text", bill("sale", {saleLine}, {{"number", "7"}}), typeError},
      {"an amount missing", without(good, "cgst_paise"), typeError},
      {"no date", bill("sale", {saleLine}, {{"invoice_date", nullptr}}), typeError},
      {"a type that is no text", bill("sale", {saleLine}, {{"type", 3}}), typeError},
      {"a finalized_at that is no instant", bill("sale", {saleLine}, {{"finalized_at", "10/03/2026"}}), typeError},
      {"lines not a list", bill("sale", {saleLine}, {{"lines", Json::object({{"id", "l1"}})}}), typeError},
      {"a line that is no object", bill("sale", {saleLine}, {{"lines", Json::array({"l1"})}}), typeError},
      {"a line without its quantity", withLine({{"qty_milli", nullptr}}), typeError},
      {"a line without price_includes_tax", withLine({{"price_includes_tax", nullptr}}), typeError},
      {"a serial that is no text", withLine({{"serials", Json::array({"S1", 2})}}), typeError},
      {"a GST mode that names none", bill("purchase", {saleLine}, {{"supplier_gst", true}, {"gst_mode", "x"}}),
       argumentError},
      {"a unit size of 0", withLine({{"unit_size_milli", 0}}), argumentError},
      {"totals that do not add up", bill("sale", {saleLine}, {{"total_paise", 117999}}), unbalanced},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.label);
    // Goes through record() and not apply(), so the outbox has to stay empty along with the
    // tables.
    row.expect([&] { store.record(finalize("inv-1", row.payload)); });
    EXPECT_EQ(count("SELECT count(*) FROM outbox"), 0);
    // Counts cannot be negative, so a sum of 0 proves that each of the five tables is empty. It
    // also lets the next case start without a reset.
    EXPECT_EQ(count("SELECT (SELECT count(*) FROM invoices) + (SELECT count(*) FROM invoice_lines) + "
                    "(SELECT count(*) FROM ledger_entries) + (SELECT count(*) FROM stock_movements) + "
                    "(SELECT count(*) FROM serial_entries)"),
              0);
  }
}

}  // namespace
}  // namespace tamvio::data::local::testing
