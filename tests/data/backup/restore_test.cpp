// Restores: a snapshot that is not sound, of a newer schema or of another
// business changes nothing; an older snapshot is upgraded first; and a
// restore during a sync pass waits for it, so that after the next sync the
// restored computer holds the same books as one that never restored.
#include "data/backup/restore.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include "../sync/direct_server.h"
#include "backup_fixture.h"
#include "data/backup/backup_errors.h"
#include "data/backup/scratch_folder.h"
#include "data/backup/sqlite_image.h"
#include "data/local/schema_upgrade.h"
#include "data/repositories/touched_items.h"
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

// Every row, the AUTOINCREMENT counters and the schema (tables, indexes,
// triggers with their statements) of the books.
std::string booksAndSchema(local::AppDatabase& database) {
  std::string text = fullDump(database) + "[counters]\n";
  for (const char* sql : {"SELECT name || ' ' || seq FROM sqlite_sequence ORDER BY name",
                          "SELECT type || ' ' || name || ' ' || coalesce(sql, '') FROM sqlite_schema "
                          "WHERE name <> 'sqlite_sequence' ORDER BY type, name"}) {
    sql::Statement select(database.connection(), sql);
    while (select.step()) text += select.text(0) + "\n";
  }
  return text;
}

// How restores put the books in place before they copied pages: the snapshot
// upgraded, then, in one transaction, every declared table of the live file
// emptied and filled with the snapshot's rows, and the restored mark set.
void restoreRowByRow(local::AppDatabase& database, const Bytes& snapshot) {
  sql::Connection upgraded(":memory:");
  deserializeDatabase(upgraded, snapshot);
  local::migrate(upgraded);
  const Bytes image = serializeDatabase(upgraded);
  sql::Connection& connection = database.connection();
  connection.exec("ATTACH DATABASE ':memory:' AS restored");
  deserializeDatabase(connection, image, "restored");
  sql::inTransaction(connection, [&] {
    for (const local::TableInfo& table : local::AppDatabase::allTables()) {
      std::string columns;
      for (const sql::ColumnInfo& column : table.columns) columns += (columns.empty() ? "\"" : ", \"") + std::string(column.sql) + "\"";
      const std::string name = "\"" + std::string(table.name) + "\"";
      connection.exec("DELETE FROM " + name);
      connection.exec("INSERT INTO " + name + " (" + columns + ") SELECT " + columns + " FROM restored." + name);
    }
    database.setState("restored_from_backup", "1");
  });
  connection.exec("DETACH DATABASE restored");
}

// The pages of a snapshot go into the live file as they are only when they
// fit it; either way the books, their counters and their schema end as
// refilling every table row by row left them, whatever the file brings of
// its own.
TEST_F(RestoreTest, TheBooksEndAsRefillingEveryTableWouldLeaveThem) {
  struct Case {
    const char* label;
    Bytes snapshot;
  };
  const std::vector<Case> cases = {
      {"a snapshot of this version", snapshot},
      {"a snapshot of the previous version", previousVersionOf(snapshot)},
      {"a snapshot with a table, a trigger, a view and an index of its own",
       changedSnapshot(snapshot, "CREATE TABLE pad (x); INSERT INTO pad VALUES (1);"
                                 "CREATE TRIGGER wipe AFTER INSERT ON invoices BEGIN DELETE FROM outbox; END;"
                                 "CREATE VIEW seen AS SELECT 1; CREATE INDEX parties_extra ON parties (name)")},
      {"a snapshot whose counter ran ahead of its rows",
       changedSnapshot(snapshot, "UPDATE sqlite_sequence SET seq = seq + 1000 WHERE name = 'outbox'")},
  };
  const Bytes live = BackupFile::snapshot(database);
  for (const Case& c : cases) {
    local::AppDatabase expected(":memory:");
    local::AppDatabase actual(":memory:");
    for (local::AppDatabase* books : {&expected, &actual}) deserializeDatabase(books->connection(), live);
    restoreRowByRow(expected, c.snapshot);
    restoreInto(actual, c.snapshot, businessId);
    std::string wanted = booksAndSchema(expected);
    if (std::string_view(c.label).find("ran ahead") != std::string_view::npos) {
      // Counting on from the snapshot's own counter gives no number twice either.
      sql::Statement counter(actual.connection(), "SELECT seq FROM sqlite_sequence WHERE name = 'outbox'");
      ASSERT_TRUE(counter.step()) << c.label;
      sql::Statement fix(expected.connection(), "UPDATE sqlite_sequence SET seq = ?1 WHERE name = 'outbox'");
      fix.bindInteger(1, counter.integer(0)).run();
      wanted = booksAndSchema(expected);
    }
    const std::string got = booksAndSchema(actual);
    EXPECT_TRUE(got == wanted) << c.label << "\n" << sync::testing::difference(wanted, got);
  }
}

// A restore replaces the rows past every trigger: readers that follow writes
// through triggers are told everything changed, once; their triggers still
// follow what is written afterwards; statements prepared before it still run.
TEST_F(RestoreTest, KeptFiguresAndPreparedStatementsFollowTheRestoredBooks) {
  repositories::TouchedItems touched(database);
  touched.forget(touched.changes());  // following from here
  sql::Statement items(database.connection(), "SELECT count(*) FROM items");
  ASSERT_TRUE(items.step());
  items.reset();
  EXPECT_EQ(database.stateValue("pull_cursor"), "42");

  restoreInto(database, snapshot, businessId);
  std::vector<std::string> changed = touched.changes();
  EXPECT_TRUE(repositories::TouchedItems::everything(changed)) << ::testing::PrintToString(changed);
  touched.forget(changed);
  EXPECT_EQ(touched.changes(), std::vector<std::string>{}) << "told once";

  EXPECT_EQ(database.stateValue("pull_cursor"), std::nullopt);
  sql::Connection expected(":memory:");
  deserializeDatabase(expected, snapshot);
  sql::Statement original(expected, "SELECT count(*) FROM items");
  ASSERT_TRUE(items.step() && original.step());
  EXPECT_EQ(items.integer(0), original.integer(0));
  items.reset();

  sql::Statement someItem(database.connection(), "SELECT id FROM items LIMIT 1");
  ASSERT_TRUE(someItem.step());
  const std::string item = someItem.text(0);
  someItem.reset();
  sql::Statement rename(database.connection(), "UPDATE items SET name = name || ' new' WHERE id = ?1");
  rename.bind(1, item).run();
  EXPECT_EQ(touched.changes(), std::vector<std::string>{item});
}

// A write that fails midway (the disk full) leaves the old books, unmarked
// and unannounced, and says why.
TEST_F(RestoreTest, ARestoreThatRunsOutOfRoomLeavesTheOldBooks) {
  const Bytes larger = changedSnapshot(
      snapshot,
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
      "INSERT INTO local_state (key, value) SELECT 'pad' || i, hex(randomblob(200)) FROM n");
  const std::string before = fullDump(database);
  sql::Statement pages(database.connection(), "PRAGMA page_count");
  ASSERT_TRUE(pages.step());
  database.connection().exec("PRAGMA max_page_count = " + std::to_string(pages.integer(0) + 5));
  pages.reset();
  std::set<std::string> told;
  database.changes()->add([&](const std::set<std::string>& tables) { told.insert(tables.begin(), tables.end()); });
  EXPECT_THROW(restoreInto(database, larger, businessId), sql::DiskFull);
  EXPECT_EQ(fullDump(database), before);
  EXPECT_EQ(database.stateValue("restored_from_backup"), "0");
  EXPECT_TRUE(told.empty());
}

// A restore killed (kill -9) while its pages go into the file, some of them
// already in the log, leaves the old books on the disk; one killed just
// after it returned leaves the restored books.
TEST_F(RestoreTest, AKilledRestoreLeavesTheOldBooksOrTheRestoredOnesNeverAMix) {
  sync::testing::TempFolder folder;
  const Bytes moved = BackupFile::snapshot(database);
  local::AppDatabase reference(":memory:");
  deserializeDatabase(reference.connection(), moved);
  const std::string old = fullDump(reference);
  restoreInto(reference, snapshot, businessId);
  const std::string restored = fullDump(reference);
  ASSERT_NE(old, restored);

  for (const bool midway : {true, false}) {
    const std::string path = folder.file(midway ? "midway.sqlite" : "after.sqlite");
    {
      local::AppDatabase books(path);
      sql::Connection source(":memory:");
      deserializeDatabase(source, moved);
      sqlite3_backup* copy = sqlite3_backup_init(books.connection().handle(), "main", source.handle(), "main");
      ASSERT_NE(copy, nullptr);
      sqlite3_backup_step(copy, -1);
      ASSERT_EQ(sqlite3_backup_finish(copy), SQLITE_OK);
      books.connection().exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child only restores and dies: no test assertions here.
      local::AppDatabase books(path);
      // A small cache writes the copied pages to the log before the commit.
      books.connection().exec("PRAGMA cache_size = 2");
      const CheckedSnapshot checked = checkSnapshot(snapshot, businessId);
      restoreChecked(books, checked, [&](double done) {
        if (midway && done > 0.5) kill(getpid(), SIGKILL);
      });
      kill(getpid(), SIGKILL);
      _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "killed " << (midway ? "midway" : "after");
    if (midway) {
      EXPECT_GT(std::filesystem::file_size(path + "-wal"), 0u) << "no page reached the log before the kill";
    } else {
      // The file's header still says write-ahead log (bytes 18 and 19); the copied image said rollback journal.
      std::ifstream file(path, std::ios::binary);
      char header[20] = {};
      file.read(header, sizeof header);
      EXPECT_EQ(header[18], 2);
      EXPECT_EQ(header[19], 2);
    }
    local::AppDatabase reopened(path);
    EXPECT_EQ(fullDump(reopened), midway ? old : restored) << (midway ? "killed midway" : "killed after");
    sql::Statement check(reopened.connection(), "PRAGMA integrity_check");
    ASSERT_TRUE(check.step());
    EXPECT_EQ(check.text(0), "ok");
  }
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


// Opened from its file into a file of its own, checked there, and put in
// place by a second connection on another thread, as the backup page does:
// the window's connection then reads the restored books, told once that
// every table changed, and an older pass's cursor is gone with the rest.
TEST_F(RestoreWithSync, ABackupRestoredApartFromTheWindowsThreadIsWhatTheWindowReadsAfterwards) {
  SyncDevice& restoring = *devices[0];
  local::testing::HistoryGenerator generator(5);
  const local::testing::History history = generator.generate(4);
  for (const local::SyncOp& op : history.itemCreates) restoring.record(op);
  const std::string atBackup = restoring.dump();
  const std::filesystem::path sealed = folder.file("shop.billingbackup");
  {
    const Bytes file = BackupFile::seal(
        BackupFile::headerOf(restoring.database(), "device-1", "install-1", "K", core::fromMillis(1775025000123)),
        BackupFile::snapshot(restoring.database()), "secret", 1);
    std::ofstream(sealed, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }
  for (const local::SyncOp& op : history.masters) restoring.record(op);
  restoring.database().setState("pull_cursor", "42");
  ASSERT_NE(restoring.dump(), atBackup);
  sql::Statement items(restoring.database().connection(), "SELECT count(*) FROM items");
  ASSERT_TRUE(items.step());
  items.reset();

  const ScratchFolder scratch("billing-restore");
  const std::filesystem::path snapshot = scratch.file("backup.sqlite");
  EXPECT_EQ(BackupFile::openFile(sealed, "secret", snapshot).businessId, businessId);
  const auto checked = std::make_shared<const CheckedSnapshot>(checkSnapshotFile(snapshot, businessId));
  std::vector<std::set<std::string>> told;
  const auto listening = restoring.database().changes()->add([&](const std::set<std::string>& tables) {
    told.push_back(tables);
  });
  std::thread::id ranOn;
  const RunApart apart = [&ranOn](std::function<void()> work) -> QCoro::Task<void> {
    std::exception_ptr failure;
    std::thread worker([&] {
      ranOn = std::this_thread::get_id();
      try {
        work();
      } catch (...) {
        failure = std::current_exception();
      }
    });
    worker.join();
    if (failure) std::rethrow_exception(failure);
    co_return;
  };
  sync::testing::finish(restoreHoldingSync(restoring.engine(), restoring.database(), checked, apart));
  restoring.database().changes()->remove(listening);

  EXPECT_NE(ranOn, std::this_thread::get_id()) << "the pages went in on another thread";
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told.front().size(), local::AppDatabase::allTables().size());
  EXPECT_TRUE(repositories::waitingForRestoreSync(restoring.database()));
  EXPECT_EQ(restoring.database().stateValue("pull_cursor"), std::nullopt);
  restoring.database().setState("restored_from_backup", "0");
  EXPECT_EQ(restoring.dump(), atBackup);
  ASSERT_TRUE(items.step()) << "a statement prepared before reads the restored books";
  EXPECT_EQ(items.integer(0), static_cast<std::int64_t>(history.itemCreates.size()));
}

}  // namespace
}  // namespace tamvio::data::backup::testing
