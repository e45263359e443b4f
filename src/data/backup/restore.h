#pragma once
// Puts a backup's snapshot in place of the open business's database as one
// commit, and marks the database as restored ("restored_from_backup" = "1")
// until its first complete pull.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <QCoro/QCoroTask>

#include "data/backup/backup_file.h"
#include "data/local/app_database.h"
#include "data/sync/sync_engine.h"

namespace tamvio::data::backup {

// Checks the snapshot before anything is replaced: an image SQLite cannot
// read or whose `PRAGMA quick_check` fails is NotABackup, a schema above ours
// BackupFromNewerApp, another business than `businessId` BackupOfOtherBusiness.
// An older snapshot is upgraded first, so new columns hold the upgrade's
// defaults. Every table then holds the snapshot's rows, the outbox, the
// refused operations and the sync state included; a failure changes nothing.
// The snapshot stays in memory throughout.
void restoreInto(local::AppDatabase& database, const Bytes& snapshot, const std::string& businessId);

// The checks of restoreInto on their own, with their refusals, before anything
// that cannot be undone (taking over another computer's place) is done: the
// snapshot loaded into memory, checked and upgraded, ready to be put in place.
// Move-only: it holds the one loaded copy.
struct CheckedSnapshot {
  std::unique_ptr<sql::Connection> copy;
  // The folder beside a snapshot checked in its file (checkSnapshotFile),
  // where a rebuilt copy is laid out too; empty for one in memory.
  std::filesystem::path folder{};
};
CheckedSnapshot checkSnapshot(const Bytes& snapshot, const std::string& businessId);
// The same, giving the snapshot's memory back as soon as it is loaded, so
// that a large backup is not held twice while it is checked and copied.
CheckedSnapshot checkSnapshot(Bytes&& snapshot, const std::string& businessId);
// The same for a snapshot in a file of a ScratchFolder (BackupFile::openFile):
// checked and upgraded in that file, through a connection of its own, so
// that it runs on any thread in bounded memory. The folder must stay until
// the restore is done.
CheckedSnapshot checkSnapshotFile(const std::filesystem::path& snapshot, const std::string& businessId);
// Told, as the pages go in, the share of the snapshot put in place so far
// (0 to 1): a restore of a year of bills takes seconds on an old computer.
using RestoreProgress = std::function<void(double done)>;

// Puts a checked snapshot in place, as restoreInto does after its checks: its
// pages are copied into the file in one write transaction, so that a failure
// or a crash midway leaves the old books. The copy is kept for another call.
void restoreChecked(local::AppDatabase& database, const CheckedSnapshot& checked, const RestoreProgress& progress = {});

// Marks the database as waiting for its restore sync without replacing a
// row: after this computer took over another's bill series and the restore
// still failed, no numbered bill may be made from rows that lack that
// computer's last bills until a complete pull has brought them.
void waitForRestoreSync(local::AppDatabase& database);

// restoreInto while the engine is held: a running pass ends first and no pass
// starts until the restore has committed, so that no page pulled before the
// restore writes its cursor over the restored one. Passes asked for meanwhile
// run after it.
QCoro::Task<void> restoreHoldingSync(sync::SyncEngine& engine, local::AppDatabase& database, Bytes snapshot,
                                     std::string businessId);
QCoro::Task<void> restoreHoldingSync(sync::SyncEngine& engine, local::AppDatabase& database, CheckedSnapshot checked,
                                     RestoreProgress progress = {});

// Runs the work on another thread; the task ends when it has, with what it threw.
using RunApart = std::function<QCoro::Task<void>(std::function<void()> work)>;
// restoreHoldingSync with the pages put in place apart from the window's
// thread, through a second connection to the file (the window's connection
// reads the old books until the copy commits, then the restored ones); the
// database then told, on this thread, that everything changed. A database in
// memory has no second connection: it is restored here.
QCoro::Task<void> restoreHoldingSync(sync::SyncEngine& engine, local::AppDatabase& database,
                                     std::shared_ptr<const CheckedSnapshot> checked, RunApart apart,
                                     RestoreProgress progress = {});

}  // namespace tamvio::data::backup
