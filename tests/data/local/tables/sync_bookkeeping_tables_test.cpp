/*
 * Tests the outbox, the sync rejections and the key-value local state table, which share one
 * in-memory database created anew for each test. Besides columns and required fields, the tests
 * cover behaviour that a column listing cannot show: how the outbox numbers its rows, that
 * operation ids are unique, and how a time is cut when stored. Two helpers in the fixture serve
 * the outbox test, one building a complete entry from an operation id and one reading the highest
 * number given out.
 */
#include <gtest/gtest.h>

#include "data/local/tables/local_state_table.h"
#include "data/local/tables/outbox_table.h"
#include "data/local/tables/sync_rejections_table.h"
#include "table_checks.h"

namespace tamvio::data::local {
namespace {

using Lines = std::vector<std::string>;

class SyncBookkeepingTables : public ::testing::Test {
protected:
  void SetUp() override {
    db.exec(sql::createTableSql<OutboxData>());
    db.exec(sql::createTableSql<SyncRejection>());
    db.exec(sql::createTableSql<LocalStateData>());
  }
  // Everything but the operation id is the same in each entry. When a second insert is refused,
  // the cause can thus only be a repeated op_id, as entries equal in all other supplied fields are
  // accepted. userId is left out, so it is stored as NULL.
  OutboxCompanion queued(const std::string& opId) {
    return OutboxCompanion{.opId = opId, .entity = std::string("party"), .entityId = std::string("p1"),
                           .opType = std::string("create"), .payload = std::string("{}"),
                           .hlc = std::string("0000000000000001-0000-dev")};
  }
  // Over an empty outbox max(seq) still yields one row, but it holds NULL, so this is meant to be
  // called while entries exist.
  std::int64_t lastSeq() {
    sql::Statement select(db, "SELECT max(seq) FROM outbox");
    select.step();
    return select.integer(0);
  }
  sql::Connection db{":memory:"};
};

TEST_F(SyncBookkeepingTables, StoredColumns) {
  EXPECT_EQ(checks::tableInfo(db, "outbox"), (Lines{
                                                 "seq INTEGER NOT NULL pk",
                                                 "op_id TEXT NOT NULL",
                                                 "entity TEXT NOT NULL",
                                                 "entity_id TEXT NOT NULL",
                                                 "op_type TEXT NOT NULL",
                                                 "payload TEXT NOT NULL",
                                                 "hlc TEXT NOT NULL",
                                                 "user_id TEXT",
                                             }));
  EXPECT_EQ(checks::tableInfo(db, "sync_rejections"), (Lines{
                                                          "op_id TEXT NOT NULL pk",
                                                          "entity TEXT NOT NULL",
                                                          "entity_id TEXT NOT NULL",
                                                          "op_type TEXT NOT NULL",
                                                          "reason TEXT NOT NULL",
                                                          "details TEXT",
                                                          "at INTEGER NOT NULL",
                                                          "payload TEXT",
                                                          "hlc TEXT",
                                                          "user_id TEXT",
                                                      }));
  EXPECT_EQ(checks::tableInfo(db, "local_state"), (Lines{
                                                      "key TEXT NOT NULL pk",
                                                      "value TEXT NOT NULL",
                                                  }));
  // table_info shows neither AUTOINCREMENT nor UNIQUE, and the ordering test below depends on
  // both, so the whole statement is compared.
  EXPECT_EQ(sql::createTableSql<OutboxData>(),
            "CREATE TABLE IF NOT EXISTS \"outbox\" (\"seq\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
            "\"op_id\" TEXT NOT NULL UNIQUE, \"entity\" TEXT NOT NULL, \"entity_id\" TEXT NOT NULL, "
            "\"op_type\" TEXT NOT NULL, \"payload\" TEXT NOT NULL, \"hlc\" TEXT NOT NULL, \"user_id\" TEXT NULL);");
}

TEST_F(SyncBookkeepingTables, RequiredOnInsert) {
  // seq is NOT NULL without a default, yet it is not demanded: SQLite assigns an INTEGER PRIMARY
  // KEY itself when the insert omits it.
  EXPECT_EQ(checks::requiredOnInsert<OutboxCompanion>(db),
            (Lines{"opId", "entity", "entityId", "opType", "payload", "hlc"}));
  EXPECT_EQ(checks::requiredOnInsert<SyncRejectionsCompanion>(db),
            (Lines{"opId", "entity", "entityId", "opType", "reason", "at"}));
  EXPECT_EQ(checks::requiredOnInsert<LocalStateCompanion>(db), (Lines{"key", "value"}));
}

TEST_F(SyncBookkeepingTables, OutboxPartialRowHasNoRowid) {
  // An INTEGER PRIMARY KEY is an alias of SQLite's rowid, so seq already plays that part and the
  // text ends with userId. The two tables below have text keys and therefore show a separate rowid
  // at the end.
  EXPECT_EQ(sql::companionText(OutboxCompanion{}),
            "OutboxCompanion(seq: Value.absent(), opId: Value.absent(), entity: Value.absent(), entityId: "
            "Value.absent(), opType: Value.absent(), payload: Value.absent(), hlc: Value.absent(), userId: "
            "Value.absent())");
  EXPECT_TRUE(sql::companionText(LocalStateCompanion{}).ends_with(", rowid: Value.absent())"));
  EXPECT_TRUE(sql::companionText(SyncRejectionsCompanion{}).ends_with(", rowid: Value.absent())"));
}

TEST_F(SyncBookkeepingTables, OutboxSequenceIsNeverReusedAndOperationIdsAreUnique) {
  sql::insert(db, queued("op1"));
  sql::insert(db, queued("op2"));
  EXPECT_EQ(lastSeq(), 2);
  // The refused insert uses up no number: the next successful one gets 3, not 4.
  EXPECT_THROW(sql::insert(db, queued("op2")), sql::SqlError);
  // AUTOINCREMENT remembers the highest number outside the table, so emptying it does not restart
  // the count. A plain INTEGER PRIMARY KEY would begin again at 1 here. Deleting the rows also
  // frees their operation ids, which is why op1 can be queued a second time.
  db.exec("DELETE FROM outbox");
  // A record queued again after the queue emptied still goes after every earlier one.
  sql::insert(db, queued("op1"));
  EXPECT_EQ(lastSeq(), 3);
  const OutboxData row = checks::onlyRow<OutboxData>(db);
  EXPECT_FALSE(row.userId.has_value());
}

TEST_F(SyncBookkeepingTables, RejectionTimeIsKeptToTheWholeSecond) {
  sql::insert(db, SyncRejectionsCompanion{.opId = std::string("op1"), .entity = std::string("invoice"),
                                          .entityId = std::string("i1"), .opType = std::string("finalize"),
                                          .reason = std::string("rejected"),
                                          .at = core::fromMillis(1'700'000'000'999)});
  // The 999 milliseconds are dropped, not rounded: 1700000000999 is read back as 1700000000000,
  // whereas rounding would have given 1700000001000. Code that compares a time held in memory with
  // the stored one must allow for this.
  const SyncRejection row = checks::onlyRow<SyncRejection>(db);
  EXPECT_EQ(sql::toJson(row).dump(),
            R"({"opId":"op1","entity":"invoice","entityId":"i1","opType":"finalize","reason":"rejected",)"
            R"("details":null,"at":1700000000000,"payload":null,"hlc":null,"userId":null})");
}

}  // namespace
}  // namespace tamvio::data::local
