#include "data/backup/restore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <stdexcept>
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

// The snapshot loaded into a connection of its own, in memory. NotABackup
// when SQLite cannot read it or its quick check fails.
std::unique_ptr<sql::Connection> loaded(const Bytes& snapshot) {
  auto copy = std::make_unique<sql::Connection>(":memory:");
  try {
    // The file comes from outside: its schema's views and triggers may call
    // no function with side effects while the copy is checked and upgraded.
    copy->exec("PRAGMA trusted_schema = OFF");
    deserializeDatabase(*copy, snapshot);
  } catch (const sql::SqlError&) {
    throw NotABackup();
  }
  return copy;
}

// The snapshot file opened by a connection of its own, read through its page
// cache rather than mapped, so that checking a large file holds little memory.
std::unique_ptr<sql::Connection> loadedFile(const std::filesystem::path& snapshot) {
  try {
    auto copy = std::make_unique<sql::Connection>(snapshot.string());
    copy->exec("PRAGMA mmap_size = 0");
    return copy;
  } catch (const sql::SqlError&) {
    throw NotABackup();
  }
}

// Checks the loaded copy and brings it to the current schema.
void check(sql::Connection& copy, const std::string& businessId) {
  std::int64_t version = 0;
  try {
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
}

// What the pages of a database are, apart from their rows: two files whose
// layouts differ cannot take each other's pages as they are.
struct PageLayout {
  std::int64_t pageSize = 0;
  std::int64_t autoVacuum = 0;
  std::string encoding;
  int reserved = 0;  // bytes kept free at the end of each page
  friend bool operator==(const PageLayout&, const PageLayout&) = default;
};

std::int64_t integerOf(sql::Connection& connection, const std::string& pragma) {
  sql::Statement select(connection, pragma);
  return select.step() ? select.integer(0) : 0;
}

// `schema` is "main" or "fresh", never outside text.
PageLayout layoutOf(sql::Connection& connection, const std::string& schema) {
  PageLayout layout;
  layout.pageSize = integerOf(connection, "PRAGMA " + schema + ".page_size");
  layout.autoVacuum = integerOf(connection, "PRAGMA " + schema + ".auto_vacuum");
  sql::Statement encoding(connection, "PRAGMA " + schema + ".encoding");
  if (encoding.step()) layout.encoding = encoding.text(0);
  int reserved = -1;  // asks without changing
  if (sqlite3_file_control(connection.handle(), schema.c_str(), SQLITE_FCNTL_RESERVE_BYTES, &reserved) == SQLITE_OK) {
    layout.reserved = reserved;
  }
  return layout;
}

// Every table, index, trigger and view with its statement, SQLite's own
// counters aside: equal lists are equal schemas.
std::vector<std::string> schemaOf(sql::Connection& connection) {
  std::vector<std::string> entries;
  sql::Statement select(connection,
                        "SELECT type || ' ' || name || ' ' || tbl_name || ' ' || coalesce(sql, '') FROM sqlite_schema "
                        "WHERE name <> 'sqlite_sequence' ORDER BY type, name");
  while (select.step()) entries.push_back(select.text(0));
  return entries;
}

// A new database in memory with no rows and the live file's schema (its
// tables, indexes, triggers and views by their own statements) and version,
// laid out as the live file is.
std::unique_ptr<sql::Connection> emptyBooksLike(sql::Connection& live, const PageLayout& layout) {
  auto books = std::make_unique<sql::Connection>(":memory:");
  // Our own integer, before the first page is written.
  books->exec("PRAGMA page_size = " + std::to_string(layout.pageSize));
  sql::inTransaction(*books, [&] {
    sql::Statement schema(live, "SELECT sql FROM sqlite_schema WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite\\_%' "
                                "ESCAPE '\\' ORDER BY CASE type WHEN 'table' THEN 0 WHEN 'index' THEN 1 "
                                "WHEN 'trigger' THEN 2 ELSE 3 END, rowid");
    while (schema.step()) books->exec(schema.text(0));
    books->setUserVersion(local::AppDatabase::schemaVersion);
  });
  return books;
}

// The schema a new file of this version gets.
std::vector<std::string> currentSchema() {
  sql::Connection books(":memory:");
  local::migrate(books);
  return schemaOf(books);
}

// Whether the copy's pages can go into the live file as they are: the same
// page layout, and a schema that is the live file's own or the one a new
// file of this version gets. Any other schema (one upgraded from an older
// version, or a file with tables, views or triggers of its own) is not taken.
bool takenAsItIs(sql::Connection& copy, sql::Connection& live, const PageLayout& liveLayout) {
  if (layoutOf(copy, "main") != liveLayout) return false;
  const std::vector<std::string> schema = schemaOf(copy);
  return schema == schemaOf(live) || schema == currentSchema();
}

// Copies every page of `from`'s schema `schema` into `to`'s schema `into`,
// telling the share done; one write transaction on `to`, committed when the
// last page is in and rolled back on any failure. `to` must not be used
// meanwhile (the progress only draws).
void copyPages(sql::Connection& from, const std::string& schema, sql::Connection& to, const char* into,
               const std::function<void(double)>& told) {
  struct Copy {
    sqlite3_backup* backup;
    ~Copy() {
      if (backup) sqlite3_backup_finish(backup);  // rolls back an unfinished copy
    }
  } copy{sqlite3_backup_init(to.handle(), into, from.handle(), schema.c_str())};
  if (copy.backup == nullptr) to.fail(sqlite3_extended_errcode(to.handle()));
  // The first page tells how many there are: then about a hundred steps.
  int rc = sqlite3_backup_step(copy.backup, 1);
  const int pages = sqlite3_backup_pagecount(copy.backup);
  const int step = std::max(1, pages / 100);
  while (rc == SQLITE_OK) {
    if (told && pages > 0) told(static_cast<double>(pages - sqlite3_backup_remaining(copy.backup)) / pages);
    rc = sqlite3_backup_step(copy.backup, step);
  }
  const int finished = sqlite3_backup_finish(std::exchange(copy.backup, nullptr));
  if (rc != SQLITE_DONE) sql::throwSqlError(rc, sqlite3_errstr(rc));
  if (finished != SQLITE_OK) to.fail(finished);
}

// The copy's rows in the schema "fresh" of its connection: the live file's
// schema laid out as the live file is, filled from the copy's declared
// columns, as inserting them into the live tables would. Detached again on
// every way out.
class Rebuilt {
public:
  Rebuilt(sql::Connection& copy, sql::Connection& live, const PageLayout& layout,
          const std::function<void(double)>& told, const std::filesystem::path& folder)
      : copy_(copy) {
    const std::unique_ptr<sql::Connection> books = emptyBooksLike(live, layout);
    sql::Statement attach(copy, "ATTACH DATABASE ?1 AS fresh");
    // Beside a snapshot in a file, the rebuilt copy is a file too: memory stays bounded.
    attach.bind(1, folder.empty() ? std::string(":memory:") : (folder / "rebuilt.sqlite").string());
    attach.run();
    try {
      copy.exec("PRAGMA fresh.page_size = " + std::to_string(layout.pageSize));
      copyPages(*books, "main", copy, "fresh", {});
      fill(told);
    } catch (...) {
      detach();
      throw;
    }
  }
  ~Rebuilt() { detach(); }
  Rebuilt(const Rebuilt&) = delete;
  Rebuilt& operator=(const Rebuilt&) = delete;

private:
  // The rows of each table weigh its share of the progress.
  void fill(const std::function<void(double)>& told) {
    std::vector<std::int64_t> rows;
    std::int64_t total = 0;
    for (const local::TableInfo& table : local::AppDatabase::allTables()) {
      rows.push_back(integerOf(copy_, "SELECT count(*) FROM main." + quoted(table.name)));
      total += rows.back();
    }
    sql::inTransaction(copy_, [&] {
      std::size_t at = 0;
      std::int64_t done = 0;
      for (const local::TableInfo& table : local::AppDatabase::allTables()) {
        // The names come from our own schema declaration, never from the file.
        std::string columns;
        for (const sql::ColumnInfo& column : table.columns) {
          if (!columns.empty()) columns += ", ";
          columns += quoted(column.sql);
        }
        copy_.exec("INSERT INTO fresh." + quoted(table.name) + " (" + columns + ") SELECT " + columns + " FROM main." +
                   quoted(table.name));
        done += rows[at++];
        if (told) told(total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 1.0);
      }
    });
  }

  void detach() noexcept {
    try {
      copy_.exec("DETACH DATABASE fresh");
    } catch (const sql::SqlError&) {
      // Never attached; nothing of it is left to remove.
    }
  }
  sql::Connection& copy_;
};

// AUTOINCREMENT numbers (the outbox's seq) are never given twice: where the
// live file has counted higher, the copy counts on from there, as inserting
// its rows into the live tables would have left the counters.
void keepCounters(sql::Connection& live, sql::Connection& copy, const std::string& schema) {
  sql::Statement counters(live, "SELECT name, seq FROM sqlite_sequence");
  sql::Statement raise(copy, "UPDATE " + schema + ".sqlite_sequence SET seq = ?2 WHERE name = ?1 AND seq < ?2");
  sql::Statement add(copy, "INSERT INTO " + schema + ".sqlite_sequence (name, seq) SELECT ?1, ?2 WHERE NOT EXISTS "
                           "(SELECT 1 FROM " + schema + ".sqlite_sequence WHERE name = ?1)");
  while (counters.step()) {
    for (sql::Statement* statement : {&raise, &add}) {
      statement->reset();
      statement->bind(1, counters.text(0)).bindInteger(2, counters.integer(1));
      statement->run();
    }
  }
}

void markRestored(sql::Connection& connection, const std::string& schema) {
  sql::Statement mark(connection, "INSERT INTO " + schema + ".local_state (key, value) VALUES (?1, ?2) "
                                  "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
  mark.bind(1, std::string("restored_from_backup")).bind(2, std::string("1"));
  mark.run();
}

}  // namespace

CheckedSnapshot checkSnapshot(const Bytes& snapshot, const std::string& businessId) {
  CheckedSnapshot checked{loaded(snapshot)};
  check(*checked.copy, businessId);
  return checked;
}

CheckedSnapshot checkSnapshotFile(const std::filesystem::path& snapshot, const std::string& businessId) {
  CheckedSnapshot checked{loadedFile(snapshot), snapshot.parent_path()};
  check(*checked.copy, businessId);
  return checked;
}

CheckedSnapshot checkSnapshot(Bytes&& snapshot, const std::string& businessId) {
  CheckedSnapshot checked{loaded(snapshot)};
  Bytes().swap(snapshot);
  check(*checked.copy, businessId);
  return checked;
}

void restoreInto(local::AppDatabase& database, const Bytes& snapshot, const std::string& businessId) {
  restoreChecked(database, checkSnapshot(snapshot, businessId));
}

void waitForRestoreSync(local::AppDatabase& database) {
  sql::inTransaction(database.connection(), [&] { database.setState("restored_from_backup", "1"); });
}

namespace {

// Steps: the copy taken as it is when its pages fit the live file, else its
// rows rebuilt in the live file's schema (the first half of the progress);
// the live file's AUTOINCREMENT counters and the restored mark written into
// what is copied, so that they commit with the rows; every page copied into
// the file through `live` in one transaction.
void putInPlace(sql::Connection& live, const CheckedSnapshot& checked, const RestoreProgress& progress) {
  if (!checked.copy) throw std::logic_error("the checked snapshot was moved away");
  sql::Connection& copy = *checked.copy;
  const PageLayout liveLayout = layoutOf(live, "main");
  std::optional<Rebuilt> rebuilt;
  std::string from = "main";
  double share = 1.0;  // of the progress, the page copy's
  if (!takenAsItIs(copy, live, liveLayout)) {
    share = 0.5;
    rebuilt.emplace(
        copy, live, liveLayout,
        [&](double done) {
          if (progress) progress(done * 0.5);
        },
        checked.folder);
    from = "fresh";
  }
  keepCounters(live, copy, from);
  markRestored(copy, from);
  copyPages(copy, from, live, "main", [&](double done) {
    if (progress) progress(1.0 - share + done * share);
  });
}

// What SQLite's own checkpoint does after a commit: the restore is in the
// log already, so a failure here only leaves the log longer.
void moveLogIntoFile(sql::Connection& connection) {
  sqlite3_wal_checkpoint_v2(connection.handle(), "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

// After the pages are in (and the log moved into the file): readers that
// follow writes through triggers told that everything changed; every table
// announced.
void announceRestored(local::AppDatabase& database) {
  sql::Connection& live = database.connection();
  database.changes()->noteReplaced();
  // Every live query reads again.
  std::set<std::string> tables;
  for (const local::TableInfo& table : local::AppDatabase::allTables()) tables.emplace(table.name);
  live.announceChanged(tables);
}

}  // namespace

void restoreChecked(local::AppDatabase& database, const CheckedSnapshot& checked, const RestoreProgress& progress) {
  putInPlace(database.connection(), checked, progress);
  moveLogIntoFile(database.connection());
  announceRestored(database);
  if (progress) progress(1.0);
}

QCoro::Task<void> restoreHoldingSync(sync::SyncEngine& engine, local::AppDatabase& database, Bytes snapshot,
                                     std::string businessId) {
  const sync::PassHold hold = co_await engine.holdPasses();
  restoreChecked(database, checkSnapshot(std::move(snapshot), businessId));
}

QCoro::Task<void> restoreHoldingSync(sync::SyncEngine& engine, local::AppDatabase& database, CheckedSnapshot checked,
                                     RestoreProgress progress) {
  const sync::PassHold hold = co_await engine.holdPasses();
  restoreChecked(database, checked, progress);
}

QCoro::Task<void> restoreHoldingSync(sync::SyncEngine& engine, local::AppDatabase& database,
                                     std::shared_ptr<const CheckedSnapshot> checked, RunApart apart,
                                     RestoreProgress progress) {
  const sync::PassHold hold = co_await engine.holdPasses();
  std::shared_ptr<sql::Connection> writer = database.readingConnection();
  if (!writer || !apart) {
    restoreChecked(database, *checked, progress);
    co_return;
  }
  // Through its own small cache rather than a mapping of the whole file, so
  // that memory stays bounded by the cache, not by the books.
  writer->exec("PRAGMA mmap_size = 0");
  // Named, not a temporary inside the co_await (GCC 12 destroys those twice).
  // The log holds every page of the books now: moving it into the file is
  // work of the same size, done there too.
  std::function<void()> work = [writer, checked, progress] {
    putInPlace(*writer, *checked, progress);
    moveLogIntoFile(*writer);
  };
  QCoro::Task<void> putting = apart(std::move(work));
  co_await std::move(putting);
  announceRestored(database);
  if (progress) progress(1.0);
}

}  // namespace tamvio::data::backup
