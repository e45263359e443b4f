#include "data/backup/restore.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "data/backup/backup_errors.h"
#include "data/backup/sqlite_image.h"

namespace tamvio::data::backup {

namespace {

std::string quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

// NotABackup unless the copy holds every table of the schema with every column.
void requireEveryColumn(sql::Connection& copy) {
  for (const local::TableInfo& table : local::AppDatabase::allTables()) {
    std::set<std::string, std::less<>> present;
    sql::Statement columns(copy, "SELECT name FROM pragma_table_info(?1)");
    columns.bind(1, std::string(table.name));
    while (columns.step()) present.insert(columns.text(0));
    for (const sql::ColumnInfo& column : table.columns)
      if (!present.contains(column.sql)) throw NotABackup();
  }
}

// The snapshot loaded, checked and brought to the current schema, as an image.
Bytes checkedImage(const Bytes& snapshot, const std::string& businessId) {
  sql::Connection copy(":memory:");
  std::int64_t version = 0;
  try {
    // The file comes from outside: its schema's views and triggers may call
    // no function with side effects while the copy is checked and upgraded.
    copy.exec("PRAGMA trusted_schema = OFF");
    deserializeDatabase(copy, snapshot);
    sql::Statement check(copy, "PRAGMA quick_check");
    if (!check.step() || check.text(0) != "ok") throw NotABackup();
    version = copy.userVersion();
  } catch (const sql::SqlError&) {
    throw NotABackup();
  }
  if (version > local::AppDatabase::schemaVersion) throw BackupFromNewerApp();
  // Tables that do not match the stated version fail the upgrade or miss a
  // table or column the copy needs: either is a file of another shape.
  try {
    local::migrate(copy);
    requireEveryColumn(copy);
    sql::Statement business(copy, "SELECT id, name FROM business");
    if (!business.step()) throw NotABackup();
    if (business.text(0) != businessId) throw BackupOfOtherBusiness(business.text(1));
  } catch (const sql::SqlError&) {
    throw NotABackup();
  }
  return serializeDatabase(copy);
}

// Detaches the restored copy on every way out; the copy's memory goes with it.
class Attached {
public:
  Attached(sql::Connection& connection, const Bytes& image) : connection_(connection) {
    sql::Statement attach(connection, "ATTACH DATABASE ?1 AS restored");
    attach.bind(1, std::string(":memory:"));
    attach.run();
    try {
      deserializeDatabase(connection, image, "restored");
    } catch (...) {
      detach();
      throw;
    }
  }
  ~Attached() { detach(); }
  Attached(const Attached&) = delete;
  Attached& operator=(const Attached&) = delete;

private:
  void detach() noexcept {
    try {
      connection_.exec("DETACH DATABASE restored");
    } catch (const sql::SqlError&) {
      // Already detached; nothing of the copy is left to remove.
    }
  }
  sql::Connection& connection_;
};

}  // namespace

CheckedSnapshot checkSnapshot(const Bytes& snapshot, const std::string& businessId) {
  return CheckedSnapshot{checkedImage(snapshot, businessId)};
}

void restoreInto(local::AppDatabase& database, const Bytes& snapshot, const std::string& businessId) {
  restoreChecked(database, checkSnapshot(snapshot, businessId));
}

void waitForRestoreSync(local::AppDatabase& database) {
  sql::inTransaction(database.connection(), [&] { database.setState("restored_from_backup", "1"); });
}

void restoreChecked(local::AppDatabase& database, const CheckedSnapshot& checked, const RestoreProgress& progress) {
  const Bytes& image = checked.image;
  sql::Connection& connection = database.connection();
  const Attached attached(connection, image);
  // The rows of each table weigh its share of the progress.
  std::vector<std::int64_t> rows;
  std::int64_t total = 0;
  if (progress) {
    for (const local::TableInfo& table : local::AppDatabase::allTables()) {
      sql::Statement count(connection, "SELECT count(*) FROM restored." + quoted(table.name));
      rows.push_back(count.step() ? count.integer(0) : 0);
      total += rows.back();
    }
  }
  sql::inTransaction(connection, [&] {
    std::size_t at = 0;
    std::int64_t done = 0;
    for (const local::TableInfo& table : local::AppDatabase::allTables()) {
      // The names come from our own schema declaration, never from the file.
      std::string columns;
      for (const sql::ColumnInfo& column : table.columns) {
        if (!columns.empty()) columns += ", ";
        columns += quoted(column.sql);
      }
      connection.exec("DELETE FROM " + quoted(table.name));
      connection.exec("INSERT INTO " + quoted(table.name) + " (" + columns + ") SELECT " + columns +
                      " FROM restored." + quoted(table.name));
      // Every live query reads again after the commit.
      connection.markChanged(table.name);
      if (progress) {
        done += rows[at++];
        progress(total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 1.0);
      }
    }
    database.setState("restored_from_backup", "1");
  });
}

QCoro::Task<void> restoreHoldingSync(sync::SyncEngine& engine, local::AppDatabase& database, Bytes snapshot,
                                     std::string businessId) {
  const sync::PassHold hold = co_await engine.holdPasses();
  restoreInto(database, snapshot, businessId);
}

QCoro::Task<void> restoreHoldingSync(sync::SyncEngine& engine, local::AppDatabase& database, CheckedSnapshot checked,
                                     RestoreProgress progress) {
  const sync::PassHold hold = co_await engine.holdPasses();
  restoreChecked(database, checked, progress);
}

}  // namespace tamvio::data::backup
