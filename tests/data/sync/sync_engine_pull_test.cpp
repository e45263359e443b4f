/*
 * Checks how a sync pass takes in the server's operations: page by page, with each page committed
 * together with its cursor and one page fetched ahead. Many tests build a log of party operations,
 * let pageOf answer the calls from it, and compare the calls made, the rows written and the stored
 * state. That state carries a pull from one pass to the next: the cursor says where to go on, and
 * the marks for a restore and for a re-read make the calls ask for own operations too. The firm
 * scope tests fill the document tables directly and check which rows are left when the server
 * states another scope.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/api_exception.h"
#include "core/deterministic_id.h"
#include "engine_rig.h"

namespace tamvio::data::sync::testing {
namespace {

// The operation made from number i stands at position i, so a test can damage one entry and later
// mend it with partyOp of the same number.
std::vector<Json> partyLog(int size) {
  std::vector<Json> log;
  for (int i = 0; i < size; ++i) log.push_back(partyOp(i));
  return log;
}

// Writes the calls as one line in the order made, such as "0+own 500+own 1200", where "+own" marks
// a call that also asked for the device's own operations.
std::string callsText(const std::vector<PullCall>& calls) {
  std::string text;
  for (const PullCall& call : calls) {
    text += (text.empty() ? "" : " ") + std::to_string(call.cursor) + (call.includeOwn ? "+own" : "");
  }
  return text;
}

TEST(SyncEnginePull, PagesOfFiveHundredAreAppliedAndTheCursorKeptWithEachPage) {
  Rig rig;
  const auto log = partyLog(1200);
  rig.server->answerPull = [&](const PullCall& call) { return pageOf(log, call); };
  rig.syncDone();
  // 1200 operations come as 500, 500 and 200. The stored cursor of 1200 then makes the next pass
  // ask once, from the end of the log.
  EXPECT_EQ(callsText(rig.server->pulls), "0 500 1000");
  EXPECT_EQ(rig.server->pulls[0].limit, 500);
  EXPECT_EQ(rig.count("SELECT count(*) FROM parties"), 1200);
  EXPECT_EQ(rig.state("pull_cursor"), "1200");

  // The next pass asks from the stored cursor.
  rig.syncDone();
  EXPECT_EQ(callsText(rig.server->pulls), "0 500 1000 1200");
}

TEST(SyncEnginePull, EachPageIsAskedForWhileThePageBeforeItIsApplied) {
  Rig rig;
  const auto log = partyLog(1200);
  // "cursor:rows applied when asked" for every call: page k+1 is asked for
  // after page k-1 is in and before page k is, so one page ahead, no more.
  std::string asked;
  rig.server->answerPull = [&](const PullCall& call) {
    // Each entry has a third part, the cursor stored at that moment, to show that rows and cursor
    // move together.
    asked += (asked.empty() ? "" : " ") + std::to_string(call.cursor) + ":" +
             std::to_string(rig.count("SELECT count(*) FROM parties")) + ":" + rig.state("pull_cursor");
    return pageOf(log, call);
  };
  rig.syncDone();
  // When 500 is asked for, nothing is applied yet although the first page has come. When 1000 is
  // asked for, the first page and its cursor are in and the second page is not.
  EXPECT_EQ(asked, "0:0:(none) 500:0:(none) 1000:500:500");
  EXPECT_EQ(rig.count("SELECT count(*) FROM parties"), 1200);
  EXPECT_EQ(rig.state("pull_cursor"), "1200");
  EXPECT_EQ(rig.statuses.back(), "idle@0");
}

TEST(SyncEnginePull, APageFetchedAheadOfAPageThatFailsIsDropped) {
  Rig rig;
  auto log = partyLog(1200);
  // An operation without its "hlc" key makes the whole page fail with a FormatError. Entry 10 lies
  // in the first page, so the failure comes after the second page was already asked for.
  log[10].erase("hlc");
  rig.server->answerPull = [&](const PullCall& call) { return pageOf(log, call); };
  const auto end = rig.sync();
  ASSERT_TRUE(end->done);
  EXPECT_THROW(std::rethrow_exception(end->error), core::FormatError);
  // The second page came, but nothing of it is kept, nor a cursor.
  EXPECT_EQ(callsText(rig.server->pulls), "0 500");
  EXPECT_EQ(rig.count("SELECT count(*) FROM parties"), 0);
  EXPECT_EQ(rig.state("pull_cursor"), "(none)");

  // The server callback holds the log by reference, so the retry after 5 s sees the mended entry.
  // With no cursor stored it starts from 0 again.
  log[10] = partyOp(10);
  rig.timers->advance(std::chrono::seconds(5));
  EXPECT_EQ(callsText(rig.server->pulls), "0 500 0 500 1000");
  EXPECT_EQ(rig.count("SELECT count(*) FROM parties"), 1200);
  EXPECT_EQ(rig.state("pull_cursor"), "1200");
}

TEST(SyncEnginePull, APageFetchedAheadAndArrivingAfterDisposalIsNotApplied) {
  Rig rig;
  const auto log = partyLog(1200);
  Gate gate;
  rig.server->answerPull = [&](const PullCall& call) {
    rig.server->holdPull = &gate;  // holds every call after the first
    return pageOf(log, call);
  };
  const auto pass = rig.sync();
  // The second page was asked for before the first was applied, and its call now waits at the
  // gate.
  ASSERT_EQ(gate.waiting(), 1u);
  EXPECT_FALSE(pass->done);
  // The first page is in while the second is on its way.
  EXPECT_EQ(rig.count("SELECT count(*) FROM parties"), 500);
  EXPECT_EQ(rig.state("pull_cursor"), "500");

  rig.engine->dispose();
  gate.open();
  EXPECT_TRUE(pass->done);
  EXPECT_FALSE(pass->error);
  // No call for 1000 follows: the page that arrives after disposal is dropped, and the 500 rows
  // and the cursor committed before it stay as they were.
  EXPECT_EQ(callsText(rig.server->pulls), "0 500");
  EXPECT_EQ(rig.count("SELECT count(*) FROM parties"), 500);
  EXPECT_EQ(rig.state("pull_cursor"), "500");
  EXPECT_EQ(rig.statuses, std::vector<std::string>{"syncing"});
}

TEST(SyncEnginePull, AnUnreadableStoredCursorCountsAsZero) {
  Rig rig;
  // Begins with digits on purpose: a parser that stops at the first bad character would read 12
  // and skip operations.
  rig.database.setState("pull_cursor", "12x");
  rig.syncDone();
  EXPECT_EQ(callsText(rig.server->pulls), "0");
}

TEST(SyncEnginePull, APageThatFailsToApplyLeavesItsCursorAndFailsThePassWithARetry) {
  Rig rig;
  auto log = partyLog(600);
  // Entry 550 lies in the second page, which holds 500 to 599, so the first page is committed
  // before the failure.
  log[550].erase("hlc");
  rig.server->answerPull = [&](const PullCall& call) { return pageOf(log, call); };
  const auto end = rig.sync();
  ASSERT_TRUE(end->done);
  // The first page and its cursor stay; nothing of the second page is kept.
  EXPECT_EQ(rig.count("SELECT count(*) FROM parties"), 500);
  EXPECT_EQ(rig.state("pull_cursor"), "500");
  // The status carries a general text for the user, while whoever awaits the pass gets the
  // original exception.
  EXPECT_EQ(rig.statuses, (std::vector<std::string>{"syncing", "error:Something went wrong while syncing."}));
  EXPECT_THROW(std::rethrow_exception(end->error), core::FormatError);
  EXPECT_EQ(rig.timers->pendingDueTimes(), std::vector<std::int64_t>{5000});

  // Mended on the server, the retry pulls the page again from its start.
  log[550] = partyOp(550);
  rig.timers->advance(std::chrono::seconds(5));
  // The retry goes on from the stored cursor of 500, so the first page is not fetched a second
  // time.
  EXPECT_EQ(callsText(rig.server->pulls), "0 500 500");
  EXPECT_EQ(rig.count("SELECT count(*) FROM parties"), 600);
  EXPECT_EQ(rig.state("pull_cursor"), "600");
  // The number after "idle@" is the time on the manual clock, here the 5000 ms at which the retry
  // succeeded.
  EXPECT_EQ(rig.statuses.back(), "idle@5000");
}

// A stock transfer whose one line has the given id.
Json transferOp(int index, const std::string& lineId) {
  // The index gives the id, the number and the stamp, so two transfers differ in all of these even
  // when they are given the same line id.
  const std::string id = "transfer-" + std::to_string(index);
  const Json payload = {{"number", "TRF-" + std::to_string(index)},
                        {"transfer_date", "2026-03-10"},
                        {"from_godown_id", nullptr},
                        {"to_godown_id", "gA"},
                        {"lines", Json::array({Json{{"id", lineId}, {"item_id", "item-1"}, {"qty_milli", 1000}}})}};
  return local::SyncOp{"op-" + id, "stock_transfer", id, "create", payload, stamp(3000 + index, 0, "b"),
                       std::string("user-2")}
      .toJson();
}

// Rows the database refuses (a line id that another transfer holds) are the
// record's own fault, the same on every computer: the record is refused and
// the rest of the page commits with its cursor.
TEST(SyncEnginePull, ARecordTheDatabaseRefusesIsRefusedAndThePageGoesOn) {
  Rig rig;
  // Both transfers use "line-1". The first takes the id, so the second is the one refused, and
  // partyOp(3) after it shows that the page goes on.
  const std::vector<Json> log = {partyOp(0), transferOp(1, "line-1"), transferOp(2, "line-1"), partyOp(3)};
  rig.server->answerPull = [&](const PullCall& call) { return pageOf(log, call); };
  rig.syncDone();
  EXPECT_EQ(rig.count("SELECT count(*) FROM parties"), 2);
  EXPECT_EQ(rig.rows("SELECT id FROM stock_transfers"), "transfer-1");
  EXPECT_EQ(rig.rows("SELECT op_id || ' ' || reason FROM sync_rejections"), "op-transfer-2 not_applicable");
  // The cursor counts the refused operation as well: all four are behind it, so the transfer is
  // not pulled again.
  EXPECT_EQ(rig.state("pull_cursor"), "4");
  EXPECT_EQ(rig.statuses.front(), "syncing");
  // Searching from position 0 only asks whether the status starts with "error"; npos means that it
  // does not.
  EXPECT_EQ(rig.statuses.back().rfind("error", 0), std::string::npos) << rig.statuses.back();
}

TEST(SyncEnginePull, AServerFailureMidPullKeepsTheCommittedPages) {
  Rig rig;
  const auto log = partyLog(1200);
  rig.server->answerPull = [&](const PullCall& call) -> Json {
    // This call is made ahead, while the second page is still to be applied. Its failure must not
    // cost that page, so 1000 rows and the cursor 1000 are kept.
    if (call.cursor == 1000) throw core::ApiException(0, "No internet connection.");
    return pageOf(log, call);
  };
  rig.syncDone();
  EXPECT_EQ(rig.state("pull_cursor"), "1000");
  EXPECT_EQ(rig.count("SELECT count(*) FROM parties"), 1000);
  EXPECT_EQ(rig.statuses.back(), "offline:No internet connection.");
}

TEST(SyncEnginePull, MalformedRepliesFailThePassWithAnErrorAndARetry) {
  struct Case {
    std::string label;
    Json pushResults;  // null: the outbox is empty
    Json pullReply;
  };
  // A correct reply for the case with bad push results, so that the push alone can be at fault.
  const Json emptyPage = Json{{"ops", Json::array()}, {"next_cursor", 0}, {"has_more", false}};
  const std::vector<Case> cases = {
      {"push results that are not a list", Json{{"results", 1}}, emptyPage},
      {"a pull reply that is not an object", nullptr, Json::array()},
      {"a pull reply without ops", nullptr, Json{{"next_cursor", 0}}},
      {"a cursor that is not an integer", nullptr, Json{{"ops", Json::array()}, {"next_cursor", "5"}}},
      {"a firm scope that is neither null nor a list", nullptr,
       Json{{"ops", Json::array()}, {"next_cursor", 0}, {"firm_scope", 3}}},
      {"a firm id that is not a text", nullptr,
       Json{{"ops", Json::array()}, {"next_cursor", 0}, {"firm_scope", Json::array({1})}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Rig rig;
    // With an empty outbox nothing is pushed, so the null results of the other cases never reach
    // the engine.
    if (!c.pushResults.is_null()) rig.recordParty("a");
    rig.server->answerPush = [&](const Json&) { return c.pushResults; };
    rig.server->answerPull = [&](const PullCall&) { return c.pullReply; };
    const auto end = rig.sync();
    ASSERT_TRUE(end->done);
    EXPECT_TRUE(end->error);
    EXPECT_EQ(rig.statuses, (std::vector<std::string>{"syncing", "error:Something went wrong while syncing."}));
    // Counted as a failure: the second one waits 10 s.
    EXPECT_EQ(rig.timers->pendingDueTimes(), std::vector<std::int64_t>{5000});
    rig.timers->advance(std::chrono::seconds(5));
    // The retry at 5000 ms fails in the same way and waits twice as long: 5000 + 10000 = 15000.
    EXPECT_EQ(rig.timers->pendingDueTimes(), std::vector<std::int64_t>{15000});
    // Holds for the bad firm scopes too, whose cursor is a proper number: a page is checked as a
    // whole before its cursor is stored.
    EXPECT_EQ(rig.state("pull_cursor"), "(none)");
  }
}

TEST(SyncEnginePull, PulledStampsRaiseTheClockAndNeverLowerIt) {
  struct Case {
    std::string label;
    std::string pulledStamp;
    std::string nextLocalStamp;
    int partiesApplied = 1;
  };
  // The local clock's wall stands at 1000 ms and it has stamped once.
  const std::vector<Case> cases = {
      {"a later stamp", stamp(5000, 7, "b"), stamp(5000, 8, "a")},
      {"an earlier stamp", stamp(500, 9, "b"), stamp(1000, 1, "a")},
      {"the same millisecond with a higher counter", stamp(1000, 3, "b"), stamp(1000, 4, "a")},
      // no stamp at all: refused on every device rather than applied
      {"a stamp whose first part is not a number", "abcdefabcdefabcd-0001-b", stamp(1000, 1, "a"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Rig rig;
    // Uses up counter 0 at 1000 ms. A next stamp with counter 1 therefore means that the pulled
    // stamp left the clock alone.
    rig.clock->next();
    Json op = partyOp(1);
    op["hlc"] = c.pulledStamp;
    rig.server->answerPull = [&](const PullCall&) {
      return Json{{"ops", Json::array({op})}, {"next_cursor", 1}, {"has_more", false}};
    };
    rig.syncDone();
    // The clock goes on from the higher of its own and the pulled stamp: 5000 with counter 7 gives
    // 5000 with 8, while 500 with counter 9 is behind 1000 and changes nothing.
    EXPECT_EQ(rig.clock->next(), c.nextLocalStamp);
    EXPECT_EQ(rig.count("SELECT count(*) FROM parties"), c.partiesApplied);
  }
}

TEST(SyncEnginePull, AfterARestoreEveryPageAsksForOwnOperationsUntilAPullCompletes) {
  Rig rig;
  rig.database.setState("restored_from_backup", "1");
  const auto log = partyLog(1200);
  bool failSecondPage = true;
  rig.server->answerPull = [&](const PullCall& call) -> Json {
    // The first page is committed before this failure, so the next pass resumes at 500 instead of
    // 0.
    if (call.cursor == 500 && failSecondPage) throw core::ApiException(502, "Bad gateway");
    return pageOf(log, call);
  };
  rig.syncDone();
  EXPECT_EQ(callsText(rig.server->pulls), "0+own 500+own");
  // The mark has to outlive the failed pass. If it were cleared here, the pages from 500 on would
  // come without the device's own operations and leave gaps in the restored data.
  EXPECT_EQ(rig.state("restored_from_backup"), "1");

  failSecondPage = false;
  rig.syncDone();
  EXPECT_EQ(callsText(rig.server->pulls), "0+own 500+own 500+own 1000+own");
  // Cleared once the last page is in, so the pass after it asks from 1200 without own operations.
  EXPECT_EQ(rig.state("restored_from_backup"), "0");
  rig.syncDone();
  EXPECT_EQ(callsText(rig.server->pulls), "0+own 500+own 500+own 1000+own 1200");
}

// ---- Firm scope

// A row with the given columns; every other column that an insert needs gets
// a plain value of its type.
void insertRow(sql::Connection& db, std::string_view table, std::vector<std::pair<std::string, sql::SqlValue>> given) {
  // The columns come from the app's own table definition, so a new required column is filled here
  // without a change to the tests.
  for (const sql::ColumnInfo& column : local::AppDatabase::table(table)->columns) {
    const bool named = std::any_of(given.begin(), given.end(), [&](const auto& entry) { return entry.first == column.sql; });
    // Columns that may be left out stay unset, so the database gives them their default or NULL.
    if (named || !column.requiredOnInsert()) continue;
    given.emplace_back(std::string(column.sql), column.type == sql::ColumnType::Text ? sql::SqlValue{std::string("x")}
                                                                                    : sql::SqlValue{std::int64_t{0}});
  }
  std::string names;
  std::string places;
  std::vector<sql::SqlValue> values;
  for (const auto& [name, value] : given) {
    names += (names.empty() ? "" : ", ") + name;
    // Adds one placeholder for each name; the values are bound in the same order, so the three
    // lists have to grow together.
    places += places.empty() ? "?" : ", ?";
    values.push_back(value);
  }
  sql::Statement insert(db, "INSERT INTO " + std::string(table) + " (" + names + ") VALUES (" + places + ")");
  insert.bindAll(values);
  insert.run();
}

// Documents of firms f1, f2, of no firm and of the default firm, each named
// after its firm, with their children; a party and a serial entry besides.
void addDocuments(Rig& rig, const std::string& defaultFirm) {
  sql::Connection& db = rig.database.connection();
  insertRow(db, "parties", {{"id", std::string("p")}});
  insertRow(db, "serial_entries", {{"id", std::string("s")}});
  std::int64_t number = 0;  // one number each: a series holds a number once
  // "none" stands for rows whose firm is NULL and "dflt" for rows that name the default firm. They
  // are kept apart because a scope with the default firm has to keep both.
  for (const std::string tag : {"f1", "f2", "none", "dflt"}) {
    const sql::SqlValue firm = tag == "none"   ? sql::SqlValue{}
                               : tag == "dflt" ? sql::SqlValue{defaultFirm}
                                               : sql::SqlValue{tag};
    // Builds ids such as "inv-f1" from prefix and tag, which lets keptDocuments work out the
    // expected ids from the tags alone.
    const auto id = [&](const std::string& prefix) { return sql::SqlValue{prefix + tag}; };
    insertRow(db, "invoices", {{"id", id("inv-")}, {"firm_id", firm}, {"number", sql::SqlValue{++number}}});
    insertRow(db, "invoice_lines", {{"id", id("line-")}, {"invoice_id", id("inv-")}});
    insertRow(db, "invoice_versions", {{"id", id("ver-")}, {"invoice_id", id("inv-")}});
    insertRow(db, "payments", {{"id", id("pay-")}, {"firm_id", firm}});
    // One allocation ties this firm's payment to the f1 bill, one the f1 payment to this firm's bill.
    insertRow(db, "payment_allocations",
              {{"id", id("alloc-pay-")}, {"payment_id", id("pay-")}, {"invoice_id", std::string("inv-f1")}});
    insertRow(db, "payment_allocations",
              {{"id", id("alloc-inv-")}, {"payment_id", std::string("pay-f1")}, {"invoice_id", id("inv-")}});
    insertRow(db, "ledger_entries", {{"id", id("led-")}, {"firm_id", firm}});
    insertRow(db, "stock_movements", {{"id", id("move-")}, {"firm_id", firm}});
    insertRow(db, "expenses", {{"id", id("exp-")}, {"firm_id", firm}});
    insertRow(db, "stock_transfers", {{"id", id("tr-")}, {"firm_id", firm}});
    insertRow(db, "stock_transfer_lines", {{"id", id("trl-")}, {"transfer_id", id("tr-")}});
  }
}

// Gives one line per table with its ids in order. keptDocuments has to name the tables in this
// same order, since the two texts are compared whole.
std::string documents(Rig& rig) {
  std::string text;
  for (const char* table : {"invoices", "invoice_lines", "invoice_versions", "payments", "payment_allocations",
                            "ledger_entries", "stock_movements", "expenses", "stock_transfers",
                            "stock_transfer_lines", "parties", "serial_entries"}) {
    text += std::string(table) + ": " +
            rig.rows("SELECT group_concat(id, ' ') FROM (SELECT id FROM " + std::string(table) + " ORDER BY id)") +
            "\n";
  }
  return text;
}

// The documents expected when the firms tagged in `kept` stay.
std::string keptDocuments(const std::set<std::string>& kept) {
  const auto ids = [&](const std::string& prefix) {
    std::string list;
    // The tags are in alphabetical order to match the sorting by id in documents().
    for (const std::string tag : {"dflt", "f1", "f2", "none"}) {
      if (kept.count(tag)) list += (list.empty() ? "" : " ") + prefix + tag;
    }
    // group_concat over no rows yields NULL, and that is the text expected for an emptied table.
    return list.empty() ? "NULL" : list;
  };
  // An allocation stays only if the firms of its payment and of its bill both stay, and one of the
  // two is f1 in each row. Without f1 none are left; with f1 and f2 the list is "alloc-inv-f1
  // alloc-inv-f2 alloc-pay-f1 alloc-pay-f2". Two loops are needed because the "alloc-inv-" ids
  // sort before the "alloc-pay-" ones.
  std::string allocations;
  for (const std::string tag : {"dflt", "f1", "f2", "none"}) {
    if (kept.count("f1") && kept.count(tag)) allocations += (allocations.empty() ? "" : " ") + ("alloc-inv-" + tag);
  }
  for (const std::string tag : {"dflt", "f1", "f2", "none"}) {
    if (kept.count("f1") && kept.count(tag)) allocations += (allocations.empty() ? "" : " ") + ("alloc-pay-" + tag);
  }
  // The party and the serial entry belong to no firm, so they are expected whatever the scope.
  return "invoices: " + ids("inv-") + "\ninvoice_lines: " + ids("line-") + "\ninvoice_versions: " + ids("ver-") +
         "\npayments: " + ids("pay-") + "\npayment_allocations: " + (allocations.empty() ? "NULL" : allocations) +
         "\nledger_entries: " + ids("led-") + "\nstock_movements: " + ids("move-") + "\nexpenses: " + ids("exp-") +
         "\nstock_transfers: " + ids("tr-") + "\nstock_transfer_lines: " + ids("trl-") + "\nparties: p\nserial_entries: s\n";
}

TEST(SyncEngineFirmScope, AChangedScopeDropsOtherFirmsAndReReadsFromTheStart) {
  const std::string defaultFirm = core::DeterministicId::firstFirm("biz-1");
  const std::set<std::string> all{"f1", "f2", "none", "dflt"};
  struct Case {
    std::string label;
    // None means that no scope was ever stored, which counts as all firms.
    std::optional<std::string> storedScope;
    std::optional<Json> statedScope;  // none: the replies leave the key out
    std::set<std::string> kept;
    // In the form of callsText: "7" is a pull that just goes on, "7 0+own" one that found a new
    // scope and started over.
    std::string calls;
    std::string scopeAfter;
  };
  // Rows are dropped only when the scope differs from the stored one, so "the stored scope again"
  // leaves even the f2 rows in place. The scope is stored as the ids joined by commas in the order
  // given, so f2,f1 after f1,f2 counts as a change. Widening drops nothing but still reads again,
  // to fetch what the narrower scope had left out.
  const std::vector<Case> cases = {
      {"a reply without the key", std::nullopt, std::nullopt, all, "7", "(none)"},
      {"the stored scope again", "f1", Json::array({"f1"}), all, "7", "f1"},
      {"all firms again", std::nullopt, Json(nullptr), all, "7", "(none)"},
      {"narrowed to one firm", std::nullopt, Json::array({"f1"}), {"f1"}, "7 0+own", "f1"},
      {"narrowed to the default firm", "f1", Json::array({defaultFirm}), {"none", "dflt"}, "7 0+own", defaultFirm},
      {"two firms in another order", "f1,f2", Json::array({"f2", "f1"}), {"f1", "f2"}, "7 0+own", "f2,f1"},
      {"widened to all firms", "f1", Json(nullptr), all, "7 0+own", "all"},
      {"an empty list", std::nullopt, Json::array(), {}, "7 0+own", ""},
      {"an id with a quote matches no firm", std::nullopt, Json::array({"f1') OR ('1'='1"}), {}, "7 0+own",
       "f1') OR ('1'='1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Rig rig;
    addDocuments(rig, defaultFirm);
    rig.database.setState("pull_cursor", "7");
    if (c.storedScope) rig.database.setState("firm_scope", *c.storedScope);
    rig.server->answerPull = [&](const PullCall& call) {
      // Each reply moves the cursor on by one, which shows in the stored cursor which call was the
      // last to count.
      Json reply{{"ops", Json::array()}, {"next_cursor", call.cursor + 1}, {"has_more", false}};
      if (c.statedScope) reply["firm_scope"] = *c.statedScope;
      return reply;
    };
    rig.syncDone();
    EXPECT_EQ(callsText(rig.server->pulls), c.calls);
    EXPECT_EQ(documents(rig), keptDocuments(c.kept));
    EXPECT_EQ(rig.state("firm_scope"), c.scopeAfter);
    const bool changed = c.calls.find("own") != std::string::npos;
    EXPECT_EQ(rig.state("firm_reread"), changed ? "0" : "(none)");
    // Without a change the cursor goes from 7 to 8. With one, the answer to the call at 7 does not
    // advance it; the pull restarts at 0 and ends at 1.
    EXPECT_EQ(rig.state("pull_cursor"), changed ? "1" : "8");

    // Once the re-read is done, own operations are no longer asked for.
    rig.syncDone();
    EXPECT_FALSE(rig.server->pulls.back().includeOwn);
  }
}

TEST(SyncEngineFirmScope, AScopeChangeMidPullRestartsAtZeroInTheSamePass) {
  Rig rig;
  const auto log = partyLog(1200);
  rig.server->answerPull = [&](const PullCall& call) {
    Json reply = pageOf(log, call);
    // The first call at 0 leaves the scope out, so the change appears only on the second page. The
    // re-read states it from its first page on, and as it is the stored scope by then, no further
    // restart follows.
    if (call.cursor >= 500 || call.includeOwn) reply["firm_scope"] = Json::array({"f1"});
    return reply;
  };
  rig.syncDone();
  // 1000 is not asked for ahead of the page that brings the new scope, as that page sends the pull
  // back to 0.
  EXPECT_EQ(callsText(rig.server->pulls), "0 500 0+own 500+own 1000+own");
  EXPECT_EQ(rig.state("firm_reread"), "0");
  EXPECT_EQ(rig.state("pull_cursor"), "1200");
  // The first 500 parties are read twice and still make one row each.
  EXPECT_EQ(rig.count("SELECT count(*) FROM parties"), 1200);
}

TEST(SyncEngineFirmScope, AReReadThatFailsHalfWayIsAskedForAgainNextPass) {
  Rig rig;
  const auto log = partyLog(1200);
  bool fail = true;
  rig.server->answerPull = [&](const PullCall& call) -> Json {
    Json reply = pageOf(log, call);
    reply["firm_scope"] = Json::array({"f1"});
    // The re-read has its first page in by now, so the stored cursor is 500 when the connection
    // fails.
    if (call.cursor == 500 && fail) throw core::ApiException(0, "No internet connection.");
    return reply;
  };
  rig.syncDone();
  EXPECT_EQ(callsText(rig.server->pulls), "0 0+own 500+own");
  // The mark is still set, so the next pass goes on at 500 with own operations instead of starting
  // over or leaving them out.
  EXPECT_EQ(rig.state("firm_reread"), "1");
  fail = false;
  rig.syncDone();
  EXPECT_EQ(callsText(rig.server->pulls), "0 0+own 500+own 500+own 1000+own");
  EXPECT_EQ(rig.state("firm_reread"), "0");
}

TEST(SyncEngineFirmScope, OwnRecordsDroppedBeforeTheServerHadThemAreReadAgainOnceSent) {
  Rig rig;
  Gate gate;
  rig.server->holdPull = &gate;
  std::vector<Json> serverLog;
  rig.server->answerPush = [&](const Json& ops) {
    for (const Json& op : ops) serverLog.push_back(op);
    return ScriptedTransport::acceptAll(ops);
  };
  rig.server->answerPull = [&](const PullCall& call) {
    // Everything in this log was pushed by this device, so a call that does not ask for own
    // operations gets an empty page.
    Json reply = pageOf(call.includeOwn ? serverLog : std::vector<Json>{}, call);
    reply["firm_scope"] = Json::array({"f1"});
    return reply;
  };
  const auto pass = rig.sync();
  // Made while the pass waits for its pull: an opening balance of the default firm.
  const local::SyncOp party{"a", "party", "a", "create",
                            Json{{"name", "A"}, {"opening_balance_paise", 5000}, {"opening_balance_date", "2026-04-01"}},
                            stamp(1000), "user-1"};
  rig.store.record(party);
  // Cleared first, because the re-read makes another pull in this same pass and that one must not
  // be held.
  rig.server->holdPull = nullptr;
  gate.open();
  ASSERT_TRUE(pass->done);
  const std::string openings = "SELECT count(*) FROM ledger_entries WHERE source_type = 'opening'";
  EXPECT_EQ(rig.count(openings), 0);  // dropped with the default firm's postings
  // The re-read found nothing, as the server did not have "a" yet. The mark must stay while the
  // operation waits in the outbox, or the dropped postings would not come back.
  EXPECT_EQ(rig.state("firm_reread"), "1");

  rig.syncDone();
  EXPECT_EQ(rig.outbox(), "");
  // The next pass pushes "a" before it pulls, so this time the call at 0 with own operations
  // brings it back and both opening entries are written again.
  EXPECT_EQ(callsText(rig.server->pulls), "0 0+own 0+own");
  EXPECT_EQ(rig.count(openings), 2);
  EXPECT_EQ(rig.state("firm_reread"), "0");
}

}  // namespace
}  // namespace tamvio::data::sync::testing
