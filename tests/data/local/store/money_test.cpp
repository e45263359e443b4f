// Money accounts, money movements, expenses and container returns applied to
// the books.
#include "money_books.h"

namespace tamvio::data::local::testing {
namespace {

// 2026-04-01T20:00:00Z is already 2026-04-02 in India.
constexpr const char* lateEvening = "2026-04-01T20:00:00Z";
// Kept as text because scalar() results are compared as strings. It is lateEvening in Unix
// seconds: midnight UTC of 2026-04-01 is 1775001600, and 20 hours add 72000. Change both constants
// together.
const std::string lateEveningSeconds = "1775073600";
// 09:30 in India on 2026-04-02, the same Indian day as lateEvening (01:30 there). A second cancel
// at this moment would therefore post under the same date, so it is the stored cancelled_at, not
// the journal date, that tells the two moments apart.
constexpr const char* nextMorning = "2026-04-02T04:00:00Z";

// The millis become the record's stamp, which decides the merge by clock. Cases that need an older
// or newer record pass their own value; the rest share 1000.
SyncOp account(const std::string& id, const std::string& type, Json payload, std::int64_t millis = 1000) {
  return StoreTest::op("money_account", id, type, std::move(payload), stamp(millis));
}
SyncOp movement(const std::string& id, const std::string& type, Json payload, std::int64_t millis = 1000) {
  return StoreTest::op("money_movement", id, type, std::move(payload), stamp(millis));
}
SyncOp expense(const std::string& id, const std::string& type, Json payload, std::int64_t millis = 1000) {
  return StoreTest::op("expense", id, type, std::move(payload), stamp(millis));
}
// The payload with some keys replaced or added.
Json with(Json payload, const Json& changes) {
  // Replaces whole top-level keys and does not merge nested objects. The payload is a copy, so a
  // base such as transfer() can be varied for one case without touching another.
  payload.update(changes);
  return payload;
}
Json cancelAt(const char* moment) { return Json{{"cancelled_at", moment}}; }

// The cash side names no account, while the bank side needs acc-2. An active transfer nets to
// bank[acc-2]=20000 and cash=-20000. Several expected strings below rest on these amounts and on
// the date 2026-03-30.
Json transfer() {
  return Json{{"kind", "transfer"}, {"from_kind", "cash"}, {"to_kind", "bank"}, {"to_account_id", "acc-2"},
              {"amount_paise", 20000}, {"moved_on", "2026-03-30"}, {"note", "deposit"}, {"made_by_name", "Asha"}};
}
// The amount is signed and there is no from side, because the other half goes to
// balance_correction. With 300 the bank nets to 300 and balance_correction to -300; with -500 the
// signs turn round.
Json correction(std::int64_t amount) {
  return Json{{"kind", "correction"}, {"to_kind", "bank"}, {"to_account_id", "acc-2"}, {"amount_paise", amount},
              {"moved_on", "2026-03-30"}};
}
// Paid in cash, so it needs no account_id. It posts two ledger rows, 100000 to expenses and the
// same out of cash, both under firm-2.
Json rent() {
  return Json{{"firm_id", "firm-2"}, {"category", "Rent"}, {"amount_paise", 100000}, {"mode", "cash"},
              {"paid_on", "2026-03-30"}, {"note", "March"}, {"made_by_name", "Asha"}};
}

// Builds the exact text expected in field_hlcs. The comparison is of whole strings, so a clock too
// many or too few fails the case just as a wrong stamp does.
std::string clockMap(std::initializer_list<std::pair<const char*, std::int64_t>> keys) {
  // Starts as an object so that an empty list would give "{}" and not "null".
  Json map = Json::object();
  // Uses the same stamp() as the record helpers, so a key listed with 1000 matches a field written
  // by a record made with millis 1000.
  for (const auto& [key, millis] : keys) map[key] = stamp(millis);
  return map.dump();
}

// Adds nothing to its base; it gives these tests a suite name of their own while net(), journals()
// and run() come from MoneyBooksTest.
class MoneyStoreTest : public MoneyBooksTest {};

// Only fields present in the payload get a clock, as the first two cases show. Since each record
// is applied twice, a second opening posting would turn 150000 into 300000. In the merge case the
// late create at 2000 beats the clocks at 1000 for kind and upi_id but loses to the rename at
// 3000, and the row's hlc stays at the newest stamp, 3000.
TEST_F(MoneyStoreTest, MoneyAccountCreate) {
  const Json bank{{"name", "HDFC"}, {"kind", "bank"}, {"bank_last4", "4321"}, {"opening_balance_paise", 150000},
                  {"opening_date", "2026-04-01"}};
  // The written vector type chooses between the two overloads of run(). All cases of one call
  // share a database, so each uses its own id; a reused id would meet the rows of an earlier case.
  run(std::vector<ApplyCase>{
      {"without an opening nothing is posted",
       {},
       account("acc-1", "create", {{"name", "Counter cash"}, {"kind", "cash"}}),
       {{"SELECT name || '/' || kind || '/' || coalesce(bank_last4, '-') || '/' || coalesce(upi_id, '-') || '/' || "
         "coalesce(deleted_at, '-') FROM money_accounts WHERE id = 'acc-1'",
         "Counter cash/cash/-/-/-"},
        {"SELECT field_hlcs FROM money_accounts WHERE id = 'acc-1'", clockMap({{"name", 1000}, {"kind", 1000}})},
        {net("acc-1"), ""}}},
      {"an opening with a date posts one journal against opening equity",
       {},
       account("acc-2", "create", bank),
       {{"SELECT bank_last4 FROM money_accounts WHERE id = 'acc-2'", "4321"},
        {"SELECT field_hlcs FROM money_accounts WHERE id = 'acc-2'",
         clockMap({{"name", 1000}, {"kind", 1000}, {"bank_last4", 1000}, {"opening_balance_paise", 1000},
                   {"opening_date", 1000}})},
        {net("acc-2"), "bank[acc-2]=150000 opening_equity=-150000"},
        {journals("acc-2"), "opening@2026-04-01"}}},
      {"an opening without a date posts nothing",
       {},
       account("acc-3", "create", {{"name", "Till"}, {"kind", "cash"}, {"opening_balance_paise", 5000}}),
       {{net("acc-3"), ""}}},
      {"a create of an existing id merges by clock and keeps a newer rename",
       {account("acc-4", "create", {{"name", "Old"}, {"kind", "cash"}, {"upi_id", "old@upi"}}, 1000),
        account("acc-4", "update", {{"name", "Renamed"}}, 3000)},
       account("acc-4", "create", {{"name", "Late"}, {"kind", "cash"}, {"upi_id", "late@upi"}}, 2000),
       {{"SELECT name || '/' || upi_id || '/' || hlc FROM money_accounts WHERE id = 'acc-4'",
         "Renamed/late@upi/" + stamp(3000)},
        {"SELECT field_hlcs FROM money_accounts WHERE id = 'acc-4'",
         clockMap({{"name", 3000}, {"kind", 2000}, {"upi_id", 2000}})}}},
  });
}

// In the first case the kind sent at 2000 is not taken, yet its clock still moves to 2000: the
// column reads bank while the map holds the new stamp. A null in the payload clears a column,
// which differs from leaving the key out. An update of an unknown id passes quietly, unlike the
// cancel of an unknown movement in BadRecordsFailAndWriteNothing, which must fail.
TEST_F(MoneyStoreTest, MoneyAccountUpdate) {
  const Json created{{"name", "A"}, {"kind", "bank"}, {"bank_last4", "1111"}};
  run(std::vector<ApplyCase>{
      {"a newer stamp renames and clears the digits; the kind stays",
       {account("acc-u1", "create", created, 1000)},
       account("acc-u1", "update", {{"name", "B"}, {"bank_last4", nullptr}, {"kind", "cash"}}, 2000),
       {{"SELECT name || '/' || coalesce(bank_last4, 'NULL') || '/' || kind || '/' || hlc FROM money_accounts "
         "WHERE id = 'acc-u1'",
         "B/NULL/bank/" + stamp(2000)},
        {"SELECT json_extract(field_hlcs, '$.kind') FROM money_accounts WHERE id = 'acc-u1'", stamp(2000)}}},
      {"an older stamp loses",
       {account("acc-u2", "create", created, 3000)},
       account("acc-u2", "update", {{"name", "Older"}}, 2000),
       {{"SELECT name || '/' || hlc FROM money_accounts WHERE id = 'acc-u2'", "A/" + stamp(3000)}}},
      {"an update of an unknown account writes nothing",
       {},
       account("acc-none", "update", {{"name", "X"}}, 2000),
       {{"SELECT count(*) FROM money_accounts WHERE id = 'acc-none'", "0"}}},
  });
}

// The expected 1775025000 is 2026-04-01T06:30:00Z. It cannot come from the record, whose payload
// is empty and whose stamp is built from 2000. The row's hlc and its clock map stay at 1000, so a
// delete does not count as a newer write of any field.
TEST_F(MoneyStoreTest, MoneyAccountDelete) {
  run(std::vector<ApplyCase>{
      {"a delete marks the moment of this device and leaves the clocks",
       {account("acc-d1", "create", {{"name", "Old till"}, {"kind", "cash"}}, 1000)},
       account("acc-d1", "delete", Json::object(), 2000),
       {{"SELECT deleted_at || '/' || hlc || '/' || field_hlcs FROM money_accounts WHERE id = 'acc-d1'",
         "1775025000/" + stamp(1000) + "/" + clockMap({{"name", 1000}, {"kind", 1000}})}}},
      {"a delete of an unknown account writes nothing",
       {},
       account("acc-d2", "delete", Json::object(), 2000),
       {{"SELECT count(*) FROM money_accounts WHERE id = 'acc-d2'", "0"}}},
  });
}

// No money account is created here, so a movement posts to acc-2 without a row for it in
// money_accounts. Ledger rows hold no negative amounts, so the correction of -500 is stored as
// debit 0 and credit 500 on the bank. For mm-4 the count of 4 is two rows from the create and two
// from the cancel; net alone would not show a replay that posted both journals again.
TEST_F(MoneyStoreTest, MoneyMovementCreate) {
  run(std::vector<ApplyCase>{
      {"a transfer from cash to a bank account",
       {},
       movement("mm-1", "create", transfer()),
       {{"SELECT status || '/' || created_by || '/' || created_by_name || '/' || coalesce(cancelled_at, '-') "
         "FROM money_movements WHERE id = 'mm-1'",
         "active/user-1/Asha/-"},
        {net("mm-1"), "bank[acc-2]=20000 cash=-20000"},
        {journals("mm-1"), "money_movement@2026-03-30"}}},
      {"a correction raising a balance",
       {},
       movement("mm-2", "create", correction(300)),
       {{net("mm-2"), "balance_correction=-300 bank[acc-2]=300"}}},
      {"a negative correction credits the place and debits the correction",
       {},
       movement("mm-3", "create", correction(-500)),
       {{net("mm-3"), "balance_correction=500 bank[acc-2]=-500"},
        {"SELECT debit_paise || '/' || credit_paise FROM ledger_entries WHERE source_id = 'mm-3' AND account = 'bank'",
         "0/500"}}},
      {"a create replayed after its cancel stays cancelled and posts nothing new",
       {movement("mm-4", "create", transfer()), movement("mm-4", "cancel", cancelAt(lateEvening), 2000)},
       movement("mm-4", "create", transfer()),
       {{"SELECT status FROM money_movements WHERE id = 'mm-4'", "cancelled"},
        {net("mm-4"), ""},
        {"SELECT count(*) FROM ledger_entries WHERE source_id = 'mm-4'", "4"}}},
  });
}

// The mirror is dated by the Indian day of cancelled_at: 20:00 UTC on 1 April gives 2026-04-02,
// while the first journal keeps its moved_on date. The second case starts from a negative
// correction, so the mirror must also undo a posting whose sides were swapped. There the first
// cancel wins, even though the second has a newer stamp.
TEST_F(MoneyStoreTest, MoneyMovementCancel) {
  run(std::vector<ApplyCase>{
      {"a cancel posts the mirror on the cancel day",
       {movement("mm-c1", "create", transfer())},
       movement("mm-c1", "cancel", cancelAt(lateEvening), 2000),
       {{"SELECT status || '/' || cancelled_at FROM money_movements WHERE id = 'mm-c1'",
         "cancelled/" + lateEveningSeconds},
        {journals("mm-c1"), "money_movement@2026-03-30 money_movement_cancel@2026-04-02"},
        {net("mm-c1"), ""}}},
      {"a second cancel with another moment changes nothing",
       {movement("mm-c2", "create", correction(-700)), movement("mm-c2", "cancel", cancelAt(lateEvening), 2000)},
       movement("mm-c2", "cancel", cancelAt(nextMorning), 3000),
       {{"SELECT cancelled_at FROM money_movements WHERE id = 'mm-c2'", lateEveningSeconds},
        {journals("mm-c2"), "money_movement@2026-03-30 money_movement_cancel@2026-04-02"},
        {net("mm-c2"), ""}}},
  });
}

// Mode upi has no account code of its own in the expected net: it posts to bank with the
// account_id, as 2500 out of bank[acc-2]. Without a firm_id in the payload both ledger rows carry
// a null firm, which the count of 2 checks.
TEST_F(MoneyStoreTest, ExpenseCreate) {
  run(std::vector<ApplyCase>{
      {"a cash expense of a firm",
       {},
       expense("ex-1", "create", rent()),
       {{"SELECT category || '/' || status || '/' || created_by || '/' || created_by_name FROM expenses "
         "WHERE id = 'ex-1'",
         "Rent/active/user-1/Asha"},
        {net("ex-1"), "cash=-100000 expenses=100000"},
        {"SELECT group_concat(DISTINCT firm_id) FROM ledger_entries WHERE source_id = 'ex-1'", "firm-2"}}},
      {"an expense paid by upi posts against the bank account",
       {},
       expense("ex-2", "create",
               {{"category", "Fuel"}, {"amount_paise", 2500}, {"mode", "upi"}, {"account_id", "acc-2"},
                {"paid_on", "2026-03-31"}}),
       {{net("ex-2"), "bank[acc-2]=-2500 expenses=2500"},
        {"SELECT count(*) FROM ledger_entries WHERE source_id = 'ex-2' AND firm_id IS NULL", "2"}}},
      {"a create replayed after its cancel stays cancelled and posts nothing new",
       {expense("ex-3", "create", rent()), expense("ex-3", "cancel", cancelAt(lateEvening), 2000)},
       expense("ex-3", "create", rent()),
       {{"SELECT status FROM expenses WHERE id = 'ex-3'", "cancelled"},
        {"SELECT count(*) FROM ledger_entries WHERE source_id = 'ex-3'", "4"},
        {net("ex-3"), ""}}},
  });
}

// The cancel record holds just the moment, so the firm on the mirror has to come from the stored
// expense. The count of 4 under firm-2 covers the two original rows and the two mirror rows.
TEST_F(MoneyStoreTest, ExpenseCancel) {
  run(std::vector<ApplyCase>{
      {"a cancel posts the mirror on the cancel day under the expense's firm",
       {expense("ex-c1", "create", rent())},
       expense("ex-c1", "cancel", cancelAt(lateEvening), 2000),
       {{"SELECT status || '/' || cancelled_at FROM expenses WHERE id = 'ex-c1'", "cancelled/" + lateEveningSeconds},
        {journals("ex-c1"), "expense@2026-03-30 expense_cancel@2026-04-02"},
        {"SELECT count(*) FROM ledger_entries WHERE source_id = 'ex-c1' AND firm_id = 'firm-2'", "4"},
        {net("ex-c1"), ""}}},
      {"a second cancel with another moment changes nothing",
       {expense("ex-c2", "create", rent()), expense("ex-c2", "cancel", cancelAt(lateEvening), 2000)},
       expense("ex-c2", "cancel", cancelAt(nextMorning), 3000),
       {{"SELECT cancelled_at FROM expenses WHERE id = 'ex-c2'", lateEveningSeconds},
        {"SELECT count(*) FROM ledger_entries WHERE source_id = 'ex-c2'", "4"}}},
  });
}

// The record is applied twice, so a repeated stock movement would show as a second entry in the
// group_concat text. A null godown_id, shown as "-", stands for the main stock, and the quantity
// is positive because the containers come in.
TEST_F(MoneyStoreTest, ContainerReturnCreate) {
  run(std::vector<ApplyCase>{
      {"a return makes one row and one movement into the main stock",
       {},
       op("container_return", "cr-1", "create",
          {{"party_id", "party-1"}, {"item_id", "item-jar"}, {"qty_milli", 3000}, {"returned_on", "2026-04-01"},
           {"note", "two cracked"}}),
       {{"SELECT party_id || '/' || item_id || '/' || qty_milli || '/' || note FROM container_returns "
         "WHERE id = 'cr-1'",
         "party-1/item-jar/3000/two cracked"},
        {"SELECT group_concat(kind || ':' || item_id || ':' || qty_delta_milli || ':' || occurred_on || ':' || "
         "coalesce(godown_id, '-')) FROM stock_movements WHERE source_id = 'cr-1'",
         "container_in:item-jar:3000:2026-04-01:-"}}},
  });
}

// Each record goes in once, and a dump of the database before and after must match. Keys are
// sought with their quotes, as the message prints them. A case should break one rule only, or
// another check may fail first: acc-f2 gives an opening date because an opening without one posts
// nothing, and mm-f7 and ex-f2 create their rows first so that the moment is at fault and not a
// missing row. In mm-f5 both sides become bank acc-2.
TEST_F(MoneyStoreTest, BadRecordsFailAndWriteNothing) {
  run(std::vector<FailCase>{
      {"an account without a name", {}, account("acc-f1", "create", {{"kind", "cash"}}), "\"name\""},
      {"an opening on a kind that names no account",
       {},
       account("acc-f2", "create",
               {{"name", "Wallet"}, {"kind", "wallet"}, {"opening_balance_paise", 100}, {"opening_date", "2026-04-01"}}),
       "No element"},
      {"a movement without an amount",
       {},
       movement("mm-f1", "create", {{"kind", "transfer"}, {"to_kind", "cash"}, {"moved_on", "2026-04-01"}}),
       "\"amount_paise\""},
      {"a movement whose amount is text",
       {},
       movement("mm-f2", "create", with(correction(0), {{"amount_paise", "500"}})),
       "\"amount_paise\""},
      {"a movement of no known kind",
       {},
       movement("mm-f3", "create", with(correction(100), {{"kind", "swap"}})),
       "No element"},
      {"a movement to no account code",
       {},
       movement("mm-f4", "create", with(correction(100), {{"to_kind", "wallet"}})),
       "No element"},
      {"a transfer from an account to itself",
       {},
       movement("mm-f5", "create", with(transfer(), {{"from_kind", "bank"}, {"from_account_id", "acc-2"}})),
       "same account"},
      {"a cancel of a movement this device never got", {}, movement("mm-f6", "cancel", cancelAt(lateEvening)), "no row"},
      {"a cancel at a text that is no moment",
       {movement("mm-f7", "create", transfer())},
       movement("mm-f7", "cancel", {{"cancelled_at", "yesterday"}}, 2000),
       "\"cancelled_at\""},
      {"an expense paid in no known mode",
       {},
       expense("ex-f1", "create", with(rent(), {{"mode", "card"}})),
       "No element"},
      {"an expense cancel without a moment",
       {expense("ex-f2", "create", rent())},
       expense("ex-f2", "cancel", Json::object(), 2000),
       "\"cancelled_at\""},
      {"a container return without a quantity",
       {},
       op("container_return", "cr-f1", "create",
          {{"party_id", "party-1"}, {"item_id", "item-jar"}, {"returned_on", "2026-04-01"}}),
       "\"qty_milli\""},
  });
}

}  // namespace
}  // namespace tamvio::data::local::testing
