/*
 * Exercises how the local store applies records and queues them in the outbox table, mostly with
 * firms. Tests build records, pass them to record, recordAll or apply, and then read the tables
 * back with SQL, so they check what the database holds. The rule behind most cases is that a
 * record's effect and its queue entry are kept together or dropped together.
 */
#include "data/local/store/local_store.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "core/hlc.h"
#include "store_fixture.h"

namespace tamvio::data::local::testing {
namespace {

class LocalStoreTest : public StoreTest {
protected:
  // The op id is made of id and stamp, so two calls with the same pair give the same op id.
  static SyncOp firm(const std::string& id, const std::string& hlc, Json payload = {{"name", "Main"}}) {
    return op("firm", id, "create", std::move(payload), hlc, "op-" + id + "-" + hlc);
  }
  std::vector<std::string> outbox() {
    std::vector<std::string> rows;
    sql::Statement select(db(), "SELECT seq, op_id, entity, entity_id, op_type, payload, hlc, user_id FROM outbox "
                                "ORDER BY seq");
    while (select.step()) {
      std::string row;
      // NULL is spelled out so that it differs from an empty text.
      for (int i = 0; i < 8; ++i) row += (i ? " " : "") + (select.isNull(i) ? std::string("NULL") : select.text(i));
      rows.push_back(row);
    }
    return rows;
  }
};

TEST_F(LocalStoreTest, RecordAppliesAndQueuesInOneStep) {
  SyncOp record = firm("f1", stamp(1));
  record.userId.reset();
  store.record(record);
  EXPECT_EQ(scalar("SELECT name FROM firms WHERE id = 'f1'"), "Main");
  EXPECT_EQ(outbox(), std::vector<std::string>{"1 op-f1-" + stamp(1) + " firm f1 create {\"name\":\"Main\"} " +
                                               stamp(1) + " NULL"});
}

TEST_F(LocalStoreTest, APairWithoutABranchWritesNothingButIsStillQueued) {
  // Neither record touches a table, and the empty dump beside two queued rows shows that
  // canonicalDump leaves the outbox out by default.
  store.record(op("firm", "f1", "delete", {{"x", 1}}));
  store.record(op("no_such_entity", "e1", "create", {{"name", "x"}}));
  EXPECT_EQ(canonicalDump(database), "");
  EXPECT_EQ(outbox().size(), 2u);
}

TEST_F(LocalStoreTest, RecordingTheSameOpIdTwiceFailsAndUndoesItsApply) {
  store.record(firm("f1", stamp(1)));
  SyncOp again = firm("f1", stamp(1));
  // Only the entity id changes and the op id stays, so the apply would add a second firm before
  // the queue refuses the row. One firm left means that the apply was undone too.
  again.entityId = "f2";
  EXPECT_THROW(store.record(again), sql::SqlError);
  EXPECT_EQ(count("SELECT count(*) FROM firms"), 1);
  EXPECT_EQ(outbox().size(), 1u);
}

// A pulled record stamped where no later stamp fits is refused before any
// branch, and the kept highest stamp stays where a clock can follow it. An
// own record may use the range's last day: the clock keeps it for the
// changes made after a pulled stamp near its start.
TEST_F(LocalStoreTest, AStampAtTheEndOfTheClocksRangeIsRefusedAndKeepsNoMark) {
  const std::string last = core::Hlc::stampText(core::Hlc::maxMillis, core::Hlc::maxCounter, "b");
  EXPECT_THROW(apply(firm("f1", last)), core::FormatError);
  EXPECT_EQ(count("SELECT count(*) FROM firms"), 0);
  EXPECT_EQ(store.highestStamp(), std::nullopt);
  // The mark reads stamp(5) afterwards, although the refused stamp was far higher.
  store.record(firm("f3", stamp(5)));
  EXPECT_EQ(store.highestStamp(), stamp(5));

  const std::string ownLastDay = core::Hlc::stampText(core::Hlc::lastFollowableMillis + 1, 0, "b");
  store.record(firm("f2", ownLastDay));
  EXPECT_EQ(count("SELECT count(*) FROM firms"), 2);
  EXPECT_EQ(outbox().size(), 2u);
  EXPECT_EQ(store.highestStamp(), ownLastDay);
  EXPECT_THROW(store.record(firm("f4", "not a stamp")), core::FormatError);
}

TEST_F(LocalStoreTest, ADatabaseFailureThatIsNoFaultOfTheRecordIsNotARefusal) {
  // Without its table a sound record fails inside SQL, which must surface as SqlError and not as a
  // format refusal.
  database.connection().exec("DROP TABLE firms");
  try {
    store.record(firm("f1", stamp(1)));
    ADD_FAILURE() << "applied without a failure";
  } catch (const sql::SqlError&) {
  } catch (const std::exception& failure) {
    ADD_FAILURE() << "not the database's own failure: " << typeid(failure).name() << ": " << failure.what();
  }
  EXPECT_EQ(outbox().size(), 0u);
}

TEST_F(LocalStoreTest, RecordAllIsAllOrNothingAndQueuesInListOrder) {
  // It stands last, so two good records come before it and must leave nothing either.
  SyncOp bad = firm("f3", stamp(3), {{"name", 42}});  // a name must be text
  EXPECT_THROW(store.recordAll({firm("f1", stamp(1)), firm("f2", stamp(2)), bad}), core::FormatError);
  EXPECT_EQ(canonicalDump(database, false), "");

  store.recordAll({firm("f1", stamp(1)), firm("f2", stamp(2)), firm("f3", stamp(3))});
  const auto rows = outbox();
  ASSERT_EQ(rows.size(), 3u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The row text begins with seq, which counts from 1 because the failed list used up no number.
    EXPECT_EQ(rows[i].substr(0, rows[i].find(' ')), std::to_string(i + 1));
    // The blanks on both sides match the entity id column, not the "f1" inside "op-f1-".
    EXPECT_NE(rows[i].find(" f" + std::to_string(i + 1) + " "), std::string::npos);
  }
  store.recordAll({});  // an empty list commits an empty transaction
  EXPECT_EQ(outbox().size(), 3u);
}

TEST_F(LocalStoreTest, ChangedTablesAreAnnouncedOnceTheOuterTransactionCommits) {
  std::vector<std::set<std::string>> announced;
  db().setChangeListener([&](const std::set<std::string>& tables) { announced.push_back(tables); });
  // Two records write to two tables, yet one call with both names is expected.
  store.recordAll({firm("f1", stamp(1)), firm("f2", stamp(2))});
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_EQ(announced[0], (std::set<std::string>{"firms", "outbox"}));
}

}  // namespace
}  // namespace tamvio::data::local::testing
