// Restores: a snapshot that is not sound, of a newer schema or of another
// business changes nothing; an older snapshot is upgraded first; and a
// restore during a sync pass waits for it, so that after the next sync the
// restored computer holds the same books as one that never restored.
#include "data/backup/restore.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "../sync/direct_server.h"
#include "backup_fixture.h"
#include "data/backup/backup_errors.h"
#include "data/backup/sqlite_image.h"
#include "data/local/schema_upgrade.h"
#include "data/repositories/waiting_for_restore_sync.h"

namespace tamvio::data::backup::testing {
namespace {

using sync::testing::DeviceLogin;
using sync::testing::DirectServer;
using sync::testing::DirectTransport;
using sync::testing::FaultKind;
using sync::testing::SyncDevice;

// The snapshot with one statement run on it.
Bytes changedSnapshot(const Bytes& snapshot, const std::string& sql) {
  sql::Connection copy(":memory:");
  deserializeDatabase(copy, snapshot);
  copy.exec(sql);
  return serializeDatabase(copy);
}

class RestoreTest : public BusinessTest {
protected:
  void SetUp() override {
    BusinessTest::SetUp();
    snapshot = BackupFile::snapshot(database);
    // The open business has moved on since: other rows, another cursor, a mark of "0".
    local::testing::HistoryGenerator later(12);
    for (local::SyncOp op : later.generate(2).all()) {
      op.opId = "later-" + op.opId;
      store.record(op);
    }
    database.setState("pull_cursor", "42");
    database.setState("restored_from_backup", "0");
  }

  Bytes snapshot;
};

TEST_F(RestoreTest, ASnapshotThatCannotBeRestoredChangesNothing) {
  const std::string before = fullDump(database);
  Bytes cut(snapshot.begin(), snapshot.begin() + static_cast<std::ptrdiff_t>(snapshot.size() / 2));
  Bytes scrambled = snapshot;
  for (std::size_t at = 4096; at < scrambled.size(); at += 7) scrambled[at] ^= 0x5A;
  struct Case {
    const char* label;
    Bytes snapshot;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"not a database", Bytes(5000, 'x'), "not_a_backup"},
      {"empty", {}, "not_a_backup"},
      {"cut in half", cut, "not_a_backup"},
      {"pages scrambled", scrambled, "not_a_backup"},
      {"no business row", changedSnapshot(snapshot, "DELETE FROM business"), "not_a_backup"},
      {"a newer schema",
       changedSnapshot(snapshot, "PRAGMA user_version = " + std::to_string(local::AppDatabase::schemaVersion + 1)),
       "backup_from_newer_app"},
      {"another business", changedSnapshot(snapshot, "UPDATE business SET id = 'other', name = 'Other Traders'"),
       "backup_of_other_business"},
      // Tables that do not match the version the snapshot states.
      {"a table missing", changedSnapshot(snapshot, "DROP TABLE gst_filings"), "not_a_backup"},
      {"a column missing", changedSnapshot(snapshot, "ALTER TABLE parties DROP COLUMN pincode"), "not_a_backup"},
      {"an old version over today's tables", changedSnapshot(snapshot, "PRAGMA user_version = 8"), "not_a_backup"},
  };
  for (const Case& c : cases) {
    std::string reason = "restored";
    try {
      restoreInto(database, c.snapshot, businessId);
    } catch (const core::DomainError& refused) {
      reason = refused.reason();
    }
    EXPECT_EQ(reason, c.expected) << c.label;
    EXPECT_EQ(fullDump(database), before) << c.label;
  }
}

TEST_F(RestoreTest, TheRestoredBooksAreTheSnapshotsAndWaitForAPull) {
  sql::Connection expected(":memory:");
  deserializeDatabase(expected, snapshot);
  restoreInto(database, snapshot, businessId);
  EXPECT_TRUE(repositories::waitingForRestoreSync(database));
  EXPECT_EQ(database.stateValue("pull_cursor"), std::nullopt);  // the snapshot's: none pulled yet
  for (const char* table : {"items", "outbox", "invoices", "parties"}) {
    const std::string count = std::string("SELECT count(*) FROM ") + table;
    sql::Statement restored(database.connection(), count);
    sql::Statement original(expected, count);
    restored.step();
    original.step();
    EXPECT_EQ(restored.integer(0), original.integer(0)) << table;
  }
}

TEST_F(RestoreTest, EveryTableIsAnnouncedOnceTheRestoreCommits) {
  std::set<std::string> told;
  database.changes()->add([&](const std::set<std::string>& tables) { told.insert(tables.begin(), tables.end()); });
  restoreInto(database, snapshot, businessId);
  EXPECT_EQ(told.size(), local::AppDatabase::allTables().size());
}

// The snapshot as the previous schema version held it: what the upgrade
// steps of the newest version add is taken away again.
Bytes previousVersionOf(const Bytes& snapshot) {
  const std::int64_t previous = local::AppDatabase::schemaVersion - 1;
  std::string undo;
  for (const local::UpgradeStep& step : local::upgradeSteps()) {
    if (step.below <= previous) continue;
    for (auto action = step.actions.rbegin(); action != step.actions.rend(); ++action) {
      if (action->onlyFromAtLeast > previous) continue;
      for (const std::string_view name : action->names) {
        using Kind = local::UpgradeAction::Kind;
        const std::string quotedName = "\"" + std::string(name) + "\"";
        if (action->kind == Kind::AddColumns) {
          undo += "ALTER TABLE \"" + std::string(action->table) + "\" DROP COLUMN " + quotedName + ";";
        } else if (action->kind == Kind::CreateTables) {
          undo += "DROP TABLE " + quotedName + ";";
        } else if (action->kind == Kind::CreateIndexes) {
          undo += "DROP INDEX " + quotedName + ";";
        } else if (action->kind == Kind::CreateTriggers) {
          undo += "DROP TRIGGER " + quotedName + ";";
        }
      }
    }
  }
  return changedSnapshot(snapshot, undo + "PRAGMA user_version = " + std::to_string(previous));
}

TEST_F(RestoreTest, AnOlderSnapshotIsUpgradedBeforeItsRowsAreTaken) {
  const Bytes older = previousVersionOf(snapshot);
  sql::Connection check(":memory:");
  deserializeDatabase(check, older);
  ASSERT_LT(check.userVersion(), local::AppDatabase::schemaVersion);

  restoreInto(database, older, businessId);
  sql::Connection expected(":memory:");
  deserializeDatabase(expected, snapshot);
  // The rows of the old snapshot are there; what the upgrade added holds its defaults.
  const auto dumpOf = [](sql::Connection& connection) {
    std::string text;
    for (const char* sql : {"SELECT count(*) FROM items", "SELECT count(*) FROM invoices",
                            "SELECT count(*) FROM outbox", "SELECT name FROM business"}) {
      sql::Statement select(connection, sql);
      select.step();
      text += select.text(0) + "\n";
    }
    return text;
  };
  EXPECT_EQ(dumpOf(database.connection()), dumpOf(expected));
}

// The checks run on their own before a take-over: a refused snapshot is
// refused there with nothing changed, and a checked one restores as a whole
// restore does. Marking the books as waiting for their restore sync (after a
// take-over whose restore failed) changes no row but blocks numbered bills.
TEST_F(RestoreTest, TheChecksRunBeforeAnythingIsReplacedAndAFailedRestoreCanStillHoldTheBills) {
  const std::string before = fullDump(database);
  const Bytes other = changedSnapshot(snapshot, "UPDATE business SET id = 'other', name = 'Other Traders'");
  EXPECT_THROW(checkSnapshot(other, businessId), BackupOfOtherBusiness);
  EXPECT_THROW(checkSnapshot(Bytes(5000, 'x'), businessId), NotABackup);
  EXPECT_EQ(fullDump(database), before);

  const CheckedSnapshot checked = checkSnapshot(snapshot, businessId);
  EXPECT_EQ(fullDump(database), before);  // checking replaces nothing
  restoreChecked(database, checked);
  const std::string restored = fullDump(database);
  restoreInto(database, snapshot, businessId);
  EXPECT_EQ(fullDump(database), restored);
  EXPECT_TRUE(repositories::waitingForRestoreSync(database));

  database.setState("restored_from_backup", "0");
  sql::Statement items(database.connection(), "SELECT count(*) FROM items");
  items.step();
  const std::int64_t itemCount = items.integer(0);
  waitForRestoreSync(database);
  EXPECT_TRUE(repositories::waitingForRestoreSync(database));
  sql::Statement again(database.connection(), "SELECT count(*) FROM items");
  again.step();
  EXPECT_EQ(again.integer(0), itemCount);
}

// The progress of a restore grows by the rows of each table and ends whole;
// it tells without changing what is restored.
TEST_F(RestoreTest, AProgressIsToldAsTheRowsGoInAndEndsAtTheWhole) {
  const CheckedSnapshot checked = checkSnapshot(snapshot, businessId);
  restoreChecked(database, checked);
  const std::string quietly = fullDump(database);
  std::vector<double> told;
  restoreChecked(database, checked, [&](double done) { told.push_back(done); });
  EXPECT_EQ(fullDump(database), quietly);
  ASSERT_FALSE(told.empty());
  EXPECT_TRUE(std::is_sorted(told.begin(), told.end())) << ::testing::PrintToString(told);
  EXPECT_GE(told.front(), 0.0);
  EXPECT_DOUBLE_EQ(told.back(), 1.0);
  EXPECT_GT(std::count_if(told.begin(), told.end(), [](double done) { return done > 0 && done < 1; }), 0);
}

// Two computers of the business syncing through the stand-in server's code.
class RestoreWithSync : public ::testing::Test {
protected:
  void SetUp() override {
    sync::testing::ensureQtApplication();
    const DeviceLogin first = server.createBusiness(businessId, "+919876543210");
    const DeviceLogin second = server.join(businessId, "+919876543210", "install-2");
    for (const DeviceLogin& login : {first, second}) {
      transports.push_back(std::make_shared<DirectTransport>(server, login));
      devices.push_back(std::make_unique<SyncDevice>(folder.file(login.deviceId + ".sqlite"), businessId,
                                                     login.deviceId, core::Hlc::nodeIdFor(login.seriesCode),
                                                     transports.back()));
      devices.back()->setUserId(login.caller.userId);
      addBusinessRow(devices.back()->database());
    }
  }

  void syncAll() {
    for (int round = 0; round < 2; ++round) {
      for (auto& device : devices) ASSERT_TRUE(device->syncToEnd());
    }
  }

  sync::testing::TempFolder folder;
  DirectServer server;
  std::vector<std::shared_ptr<DirectTransport>> transports;
  std::vector<std::unique_ptr<SyncDevice>> devices;
};

TEST_F(RestoreWithSync, ARestoreDuringAPullEndsWithTheBooksOfADeviceThatNeverRestored) {
  SyncDevice& restoring = *devices[0];
  SyncDevice& other = *devices[1];
  local::testing::HistoryGenerator generator(5);
  const local::testing::History history = generator.generate(6);
  for (const local::SyncOp& op : history.itemCreates) restoring.record(op);
  for (const local::SyncOp& op : history.masters) restoring.record(op);
  syncAll();
  const Bytes snapshot = BackupFile::snapshot(restoring.database());

  // After the backup: bills of this computer (on the server, gone from the
  // backup) and of the other computer (waiting on the server for this one).
  const auto blocks = sync::testing::billBlocks(history.documents);
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    for (const local::SyncOp& op : blocks[b]) (b % 2 == 0 ? restoring : other).record(op);
  }
  ASSERT_TRUE(restoring.syncToEnd());
  ASSERT_TRUE(other.syncToEnd());

  // A pull that the server answered before the restore, delivered after it was asked for.
  transports[0]->arm(FaultKind::heldAfter);
  const auto pass = restoring.sync();
  sync::testing::runUntil([&] { return transports[0]->holding(); });
  ASSERT_TRUE(transports[0]->holding());
  const auto restore =
      sync::testing::watch(restoreHoldingSync(restoring.engine(), restoring.database(), snapshot, businessId));
  const auto asked = restoring.sync();  // asked for during the restore: runs after it
  EXPECT_FALSE(restore->done) << "the restore waits for the running pass";
  transports[0]->release();
  sync::testing::runUntil([&] { return restore->done && asked->done; });
  ASSERT_TRUE(restore->done && pass->done && asked->done);
  ASSERT_FALSE(restore->error);

  syncAll();
  EXPECT_FALSE(repositories::waitingForRestoreSync(restoring.database()));
  const std::string expected = other.dump();
  const std::string actual = restoring.dump();
  EXPECT_TRUE(actual == expected) << sync::testing::difference(expected, actual);
}

}  // namespace
}  // namespace tamvio::data::backup::testing
