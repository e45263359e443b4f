// Payments applied to the books: rows, allocations, journals, cancels and the
// recycle bin with its versions.
#include "core/deterministic_id.h"
#include "money_books.h"

namespace tamvio::data::local::testing {
namespace {

// India is 5:30 ahead of UTC, so 20:00 on 1 April is 01:30 on 2 April there. The UTC day and the
// Indian day differ, which lets the cancel tests show which one dates a journal.
constexpr const char* lateEvening = "2026-04-01T20:00:00Z";  // 2026-04-02 in India
// The same moment in Unix seconds, the form in which the cancelled_at column is compared.
const std::string lateEveningSeconds = "1775073600";
// This is 09:30 on 2 April in India, the same local day as lateEvening. A second cancel at this
// moment would leave the journal date alike, so the tests also look at cancelled_at and the number
// of entries.
constexpr const char* nextMorning = "2026-04-02T04:00:00Z";

// The millis go into the record's stamp. By default a create is stamped 1000 and a cancel 2000, so
// later steps of a case pass 3000 and up to keep the stamps in order.
SyncOp payment(const std::string& id, const std::string& type, Json payload, std::int64_t millis = 1000) {
  return StoreTest::op("payment", id, type, std::move(payload), stamp(millis));
}
SyncOp create(const std::string& id, Json payload) { return payment(id, "create", std::move(payload)); }
SyncOp cancel(const std::string& id, const char* moment, std::int64_t millis = 2000) {
  return payment(id, "cancel", {{"cancelled_at", moment}}, millis);
}
// Builds a delete or a restore. The base version is the version of the payment the sender acted
// on, and it has to match the stored one for the record to take effect on a payment that is not
// cancelled.
SyncOp bin(const std::string& id, const std::string& type, std::int64_t baseVersion, std::int64_t millis) {
  return payment(id, type, {{"base_version", baseVersion}}, millis);
}

// A receipt with every optional key, set against two bills.
Json receipt() {
  // The amounts fit together: 9000 received + 500 discount + 300 TDS + 200 TCS = 10000, which is
  // also the sum of the two allocations, 6000 + 4000. Change one and receiptNet has to change with
  // it.
  return Json{{"firm_id", "firm-2"},
              {"party_id", "party-1"},
              {"direction", "in"},
              {"mode", "bank"},
              {"amount_paise", 9000},
              {"discount_paise", 500},
              {"tds_paise", 300},
              {"tcs_paise", 200},
              {"account_id", "acc-2"},
              {"paid_on", "2026-03-15"},
              {"reference", "UTR1"},
              {"note", "part"},
              {"receipt_number", "RCPT-0001"},
              {"with_bill", true},
              {"made_by_name", "Asha"},
              {"allocations",
               Json::array({Json{{"id", "al-1"}, {"invoice_id", "inv-1"}, {"amount_paise", 6000}},
                            Json{{"id", "al-2"}, {"invoice_id", "inv-2"}, {"amount_paise", 4000}}})}};
}
// The five figures sum to zero: 9000 + 500 + 200 + 300 - 10000. One posting of the receipt writes
// five ledger rows, so the entry counts for receipts below are multiples of five.
const std::string receiptNet = "bank[acc-2]=9000 discount_given=500 receivables=-10000 tcs_paid=200 tds_receivable=300";

// A cash payment out with only the required keys.
Json paidOut() {
  // Posts two ledger rows, cash and receivables, so the entry counts for this payment are
  // multiples of two.
  return Json{{"party_id", "party-1"}, {"direction", "out"}, {"mode", "cash"}, {"amount_paise", 5000},
              {"paid_on", "2026-03-15"}};
}

// Works on its own copy of the payload. A key in changes replaces the whole old value, arrays
// included, and a null stays in the payload as a null instead of removing the key.
Json with(Json payload, const Json& changes) {
  payload.update(changes);
  return payload;
}

// With no such payment the query returns no row, which the cases expect as an empty text.
std::string state(const std::string& id) {
  return "SELECT status || '/' || version FROM payments WHERE id = '" + id + "'";
}
// Counts rows whatever their net effect. A reversal adds rows instead of removing old ones, so
// this tells a payment that was posted and reversed from one that was never posted.
std::string entries(const std::string& id) {
  return "SELECT count(*) FROM ledger_entries WHERE source_id = '" + id + "'";
}
std::string allocations(const std::string& id) {
  // The inner query sorts by id so that the joined text comes out the same on each run. Being an
  // aggregate, it yields one row even without allocations, and the cases then expect NULL rather
  // than an empty text.
  return "SELECT group_concat(a, ' ') FROM (SELECT id || '>' || invoice_id || '=' || amount_paise AS a "
         "FROM payment_allocations WHERE payment_id = '" +
         id + "' ORDER BY id)";
}

class PaymentStoreTest : public MoneyBooksTest {};

// Omitted amounts are stored as 0, while an omitted firm, party or with-bill flag stays NULL. The
// firm of the payment is carried to its ledger rows, and the party to the receivables row.
TEST_F(PaymentStoreTest, Create) {
  // Each case gives a label, the records applied beforehand, the record under test, and queries
  // with their expected answers. In the last case the repeated create updates the receipt number
  // and al-1 from 6000 to 3000, yet al-2 stays because allocations missing from the new list are
  // not removed. The ten entries are five from the payment and five from the delete's reversal, so
  // the repeat posts nothing, and the payment remains deleted at version 2.
  run(std::vector<ApplyCase>{
      {"a receipt with discount, TDS, TCS and allocations",
       {},
       create("pay-1", receipt()),
       {{"SELECT firm_id || '/' || party_id || '/' || discount_paise || '/' || tds_paise || '/' || tcs_paise || '/' "
         "|| receipt_number || '/' || with_bill || '/' || created_by || '/' || created_by_name FROM payments "
         "WHERE id = 'pay-1'",
         "firm-2/party-1/500/300/200/RCPT-0001/1/user-1/Asha"},
        {state("pay-1"), "active/1"},
        {allocations("pay-1"), "al-1>inv-1=6000 al-2>inv-2=4000"},
        {net("pay-1"), receiptNet},
        {journals("pay-1"), "payment@2026-03-15"},
        {"SELECT group_concat(DISTINCT firm_id) FROM ledger_entries WHERE source_id = 'pay-1'", "firm-2"},
        {"SELECT party_id FROM ledger_entries WHERE source_id = 'pay-1' AND account = 'receivables'", "party-1"}}},
      {"a payment out with only the required keys",
       {},
       create("pay-2", paidOut()),
       {{"SELECT discount_paise || '/' || tds_paise || '/' || tcs_paise || '/' || coalesce(with_bill, 'NULL') || '/' "
         "|| coalesce(firm_id, 'NULL') FROM payments WHERE id = 'pay-2'",
         "0/0/0/NULL/NULL"},
        {net("pay-2"), "cash=-5000 receivables=5000"},
        {entries("pay-2"), "2"},
        {allocations("pay-2"), "NULL"}}},
      {"a payment without a party posts receivables of no party",
       {},
       create("pay-3", {{"direction", "in"}, {"mode", "upi"}, {"amount_paise", 700}, {"paid_on", "2026-03-15"}}),
       {{"SELECT coalesce(party_id, 'NULL') FROM ledger_entries WHERE source_id = 'pay-3' AND account = 'receivables'",
         "NULL"},
        {net("pay-3"), "bank=700 receivables=-700"}}},
      {"a create sent again with a new receipt number keeps status, version and postings",
       {create("pay-4", receipt()), bin("pay-4", "delete", 1, 2000)},
       payment("pay-4", "create",
               with(receipt(), {{"receipt_number", "RCPT-0009"},
                                {"allocations", Json::array({Json{{"id", "al-1"}, {"invoice_id", "inv-1"},
                                                                  {"amount_paise", 3000}}})}}),
               5000),
       {{"SELECT receipt_number FROM payments WHERE id = 'pay-4'", "RCPT-0009"},
        {state("pay-4"), "deleted/2"},
        {allocations("pay-4"), "al-1>inv-1=3000 al-2>inv-2=4000"},
        {entries("pay-4"), "10"},
        {net("pay-4"), ""}}},
  });
}

// A cancel keeps the original rows and adds opposite ones, so the receipt goes from 5 rows to 10
// and nets to nothing. It leaves the version at 1, unlike a delete or a restore, which raise it by
// one.
TEST_F(PaymentStoreTest, Cancel) {
  // The first cancel fixes the moment; a later one neither moves cancelled_at nor adds to the 4
  // rows. When a delete came first, the cancel takes the payment from deleted/2 back to version 1
  // and the delete is recorded as superseded.
  run(std::vector<ApplyCase>{
      {"a cancel posts the mirror on the cancel day under the payment's firm",
       {create("pay-c1", receipt())},
       cancel("pay-c1", lateEvening),
       {{"SELECT status || '/' || version || '/' || cancelled_at FROM payments WHERE id = 'pay-c1'",
         "cancelled/1/" + lateEveningSeconds},
        {journals("pay-c1"), "payment@2026-03-15 payment_cancel@2026-04-02"},
        {"SELECT count(*) FROM ledger_entries WHERE source_id = 'pay-c1' AND firm_id = 'firm-2'", "10"},
        {net("pay-c1"), ""}}},
      {"a second cancel with another moment changes nothing",
       {create("pay-c2", paidOut()), cancel("pay-c2", lateEvening)},
       cancel("pay-c2", nextMorning, 3000),
       {{"SELECT cancelled_at FROM payments WHERE id = 'pay-c2'", lateEveningSeconds},
        {journals("pay-c2"), "payment@2026-03-15 payment_cancel@2026-04-02"},
        {entries("pay-c2"), "4"}}},
      {"a cancel made on the version a delete binned wins over the delete",
       {create("pay-c3", paidOut()), bin("pay-c3", "delete", 1, 2000)},
       cancel("pay-c3", lateEvening, 3000),
       {{state("pay-c3"), "cancelled/1"},
        {journals("pay-c3"), "payment@2026-03-15 payment_cancel@2026-04-02"},
        // the payment, the delete's reversal, its undoing and the cancel's mirror
        {entries("pay-c3"), "8"},
        {net("pay-c3"), ""},
        {"SELECT reason FROM sync_rejections WHERE op_type = 'delete' AND entity_id = 'pay-c3'", "superseded"}}},
  });
}

// A delete raises the version and posts a reversal on the payment's own date, so no second date
// shows up among its journals. A cancel, by contrast, is dated on the day it was made.
TEST_F(PaymentStoreTest, Delete) {
  // In pay-d4 the losing delete still takes the rows from 4 to 8, the same count as in pay-c3
  // where the delete arrived first, so both orders leave equally many rows. In pay-d5 the versions
  // run 1, 2, 3, 4 through create, delete, restore and delete, each step adding 2 rows, which
  // gives 8. A delete of an unknown payment is no error, while a cancel of one fails.
  run(std::vector<ApplyCase>{
      {"a delete at base 1 reverses version 1 on its own date",
       {create("pay-d1", receipt())},
       bin("pay-d1", "delete", 1, 2000),
       {{state("pay-d1"), "deleted/2"},
        {journals("pay-d1"), "payment@2026-03-15"},
        {entries("pay-d1"), "10"},
        {net("pay-d1"), ""}}},
      {"a delete without a base version counts as base 1",
       {create("pay-d2", paidOut())},
       payment("pay-d2", "delete", Json::object(), 2000),
       {{state("pay-d2"), "deleted/2"}, {net("pay-d2"), ""}}},
      {"a delete at a base that is not the stored version changes nothing",
       {create("pay-d3", paidOut())},
       bin("pay-d3", "delete", 2, 2000),
       {{state("pay-d3"), "active/1"}, {entries("pay-d3"), "2"}}},
      {"a delete made on the version a cancel cancelled loses to the cancel",
       {create("pay-d4", paidOut()), cancel("pay-d4", lateEvening)},
       bin("pay-d4", "delete", 1, 3000),
       {{state("pay-d4"), "cancelled/1"}, {entries("pay-d4"), "8"}, {net("pay-d4"), ""}}},
      {"a delete after a restore needs the restored version",
       {create("pay-d5", paidOut()), bin("pay-d5", "delete", 1, 2000), bin("pay-d5", "restore", 2, 3000)},
       bin("pay-d5", "delete", 3, 4000),
       {{state("pay-d5"), "deleted/4"}, {entries("pay-d5"), "8"}, {net("pay-d5"), ""}}},
      {"a delete of an unknown payment writes nothing",
       {},
       bin("pay-d6", "delete", 1, 2000),
       {{state("pay-d6"), ""}, {entries("pay-d6"), "0"}}},
  });
}

TEST_F(PaymentStoreTest, Restore) {
  // Kept in a variable because its opId goes into the expected journal id below, so the record
  // applied and the id looked up must come from the same object.
  const SyncOp restore = bin("pay-r1", "restore", 2, 3000);
  // the restore posts again under ids of its own record
  const std::string restored =
      core::DeterministicId::uuid5(restore.opId + ":" + core::DeterministicId::journal("payment", "pay-r1"));
  // The restore adds a third set of rows: 5 from the payment, 5 from the delete and 5 from the
  // restore make 15, and the net is that of the receipt again. The new rows keep the payment date
  // of 2026-03-15. A restore takes effect only on a deleted payment at its stored version, so base
  // 1 against a stored version 2 changes nothing.
  run(std::vector<ApplyCase>{
      {"a restore at base 2 posts the payment again as version 3",
       {create("pay-r1", receipt()), bin("pay-r1", "delete", 1, 2000)},
       restore,
       {{state("pay-r1"), "active/3"},
        {net("pay-r1"), receiptNet},
        {"SELECT count(*) || '/' || min(entry_date) FROM ledger_entries WHERE journal_id = '" + restored + "'",
         "5/2026-03-15"},
        {entries("pay-r1"), "15"}}},
      {"a restore of an active payment changes nothing",
       {create("pay-r2", paidOut())},
       bin("pay-r2", "restore", 1, 2000),
       {{state("pay-r2"), "active/1"}, {entries("pay-r2"), "2"}}},
      {"a restore at a stale base changes nothing",
       {create("pay-r3", paidOut()), bin("pay-r3", "delete", 1, 2000)},
       bin("pay-r3", "restore", 1, 3000),
       {{state("pay-r3"), "deleted/2"}, {net("pay-r3"), ""}}},
  });
}

// Two devices that get the delete and the cancel of one payment in opposite
// orders end alike: cancelled, and netting to zero.
TEST_F(PaymentStoreTest, DeleteAndCancelInEitherOrderEndCancelledAndNetZero) {
  // Both orders run in one test and one database, so each uses its own payment id to keep the rows
  // apart.
  for (const bool cancelFirst : {true, false}) {
    SCOPED_TRACE(cancelFirst ? "cancel first" : "delete first");
    const std::string id = cancelFirst ? "pay-o1" : "pay-o2";
    apply(create(id, receipt()));
    std::vector<SyncOp> records{cancel(id, lateEvening), bin(id, "delete", 1, 3000)};
    // Only the order of arrival is swapped. The cancel keeps its stamp of 2000 and the delete its
    // stamp of 3000, so the cancel has to win even though the delete is the later record.
    if (!cancelFirst) std::swap(records[0], records[1]);
    for (const SyncOp& record : records) applyTwice(record);
    EXPECT_EQ(scalar("SELECT status FROM payments WHERE id = '" + id + "'"), "cancelled");
    EXPECT_EQ(scalar(net(id)), "");
    expectBooksSound();
  }
}

// A wrong value is refused, not repaired: a discount of 1.5 is not rounded, and the text "1" is
// not read as base version 1 although a missing base version counts as 1.
TEST_F(PaymentStoreTest, BadRecordsFailAndWriteNothing) {
  // The last text of each case is a piece of the expected error. It is the quoted key for a
  // missing or malformed value, "No element" for a direction or mode outside the known names, and
  // "no row" for a cancel whose payment is not stored.
  run(std::vector<FailCase>{
      {"a create without a direction", {}, create("pay-f1", with(paidOut(), {{"direction", nullptr}})), "\"direction\""},
      {"a direction that names none", {}, create("pay-f2", with(paidOut(), {{"direction", "sideways"}})), "No element"},
      {"a mode that names none", {}, create("pay-f3", with(paidOut(), {{"mode", "cheque"}})), "No element"},
      {"a fractional discount", {}, create("pay-f4", with(paidOut(), {{"discount_paise", 1.5}})), "\"discount_paise\""},
      {"a with-bill flag that is text", {}, create("pay-f5", with(paidOut(), {{"with_bill", "yes"}})), "\"with_bill\""},
      {"allocations that are no list",
       {},
       create("pay-f6", with(paidOut(), {{"allocations", Json{{"id", "al-x"}}}})),
       "\"allocations\""},
      {"an allocation without its bill",
       {},
       create("pay-f7",
              with(paidOut(), {{"allocations", Json::array({Json{{"id", "al-y"}, {"amount_paise", 10}}})}})),
       "\"invoice_id\""},
      {"a cancel of a payment this device never got", {}, cancel("pay-f8", lateEvening), "no row"},
      {"a cancel without a moment",
       {create("pay-f9", paidOut())},
       payment("pay-f9", "cancel", Json::object(), 2000),
       "\"cancelled_at\""},
      {"a cancel at a text that is no moment",
       {create("pay-f10", paidOut())},
       payment("pay-f10", "cancel", {{"cancelled_at", "soon"}}, 2000),
       "\"cancelled_at\""},
      {"a cancel dated beyond the years a moment holds safely",
       {create("pay-f12", paidOut())},
       payment("pay-f12", "cancel", {{"cancelled_at", "2300-01-01T00:00:00.000Z"}}, 2000),
       "\"cancelled_at\""},
      {"a delete whose base version is text",
       {create("pay-f11", paidOut())},
       payment("pay-f11", "delete", {{"base_version", "1"}}, 2000),
       "\"base_version\""},
  });
}

}  // namespace
}  // namespace tamvio::data::local::testing
