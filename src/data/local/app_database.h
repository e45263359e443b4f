#pragma once
// The open database of one business: one SQLite file (or memory) holding its
// 36 tables, 13 indexes and 12 triggers at schema version 55. Nothing is opened until the
// first use; then a new file receives the whole schema and an older one is
// upgraded, each in one transaction, so that a failure leaves the file as it
// was. The owner closes it (destruction closes it too).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "data/local/sql/connection.h"
#include "data/local/sql/table.h"

namespace tamvio::data::local {

// A table of the schema, as its declaration describes it.
struct TableInfo {
  std::string_view name;
  std::span<const sql::ColumnInfo> columns;
  std::string_view primaryKey;

  std::string createSql() const { return sql::createTableSql(name, columns, primaryKey); }
  const sql::ColumnInfo* column(std::string_view sqlName) const { return sql::findColumn(columns, sqlName); }
};

template <typename Row>
constexpr TableInfo tableInfo() {
  return TableInfo{Row::tableName, Row::columns, Row::primaryKey};
}

// One index or trigger, created by exactly its statement (no IF NOT EXISTS).
struct IndexInfo {
  std::string_view name;
  std::string_view createSql;
};

// A table, an index or a trigger, in creation order.
struct SchemaEntity {
  const TableInfo* table = nullptr;
  const IndexInfo* index = nullptr;
  std::string_view name() const { return table ? table->name : index->name; }
  std::string createSql() const { return table ? table->createSql() : std::string(index->createSql); }
};

// A file written by a newer version of the program: refused and left untouched.
class NewerSchemaError : public std::runtime_error {
public:
  explicit NewerSchemaError(std::int64_t version);
  std::int64_t version() const { return version_; }

private:
  std::int64_t version_;
};

// Tells any number of listeners which tables each committed transaction
// changed (live views, watches). The connection keeps a single listener; the
// database hands it to its hub, so every reader shares it. One thread: a
// listener removed while others are being told is not called afterwards, and
// one added meanwhile waits for the next change.
class ChangeHub {
public:
  using Listener = std::function<void(const std::set<std::string>&)>;

  std::uint64_t add(Listener listener);
  void remove(std::uint64_t id) noexcept;
  void notify(const std::set<std::string>& tables) const;

  // Counts the times the database's rows were replaced as a whole, past any
  // trigger (a restore copies pages): readers that follow writes row by row
  // through triggers saw none of it and must take everything as changed.
  void noteReplaced() { ++replacements_; }
  std::uint64_t replacements() const { return replacements_; }

private:
  std::map<std::uint64_t, Listener> listeners_;
  std::uint64_t replacements_ = 0;
  std::uint64_t nextId_ = 0;
};

class AppDatabase {
public:
  static constexpr std::int64_t schemaVersion = 60;

  // A file path or ":memory:". Nothing is opened here.
  explicit AppDatabase(std::string path);
  // `beforeOpen` runs before every attempt to open the file (making its
  // folder); what it throws is what that first statement throws.
  AppDatabase(std::string path, std::function<void()> beforeOpen);
  ~AppDatabase();

  // The connection, opened and brought to the current schema at the first call.
  sql::Connection& connection();
  void close();
  // A second connection to the same file, for reading on another thread
  // while this one goes on (its reads see the books as committed when each
  // read begins); none for a database in memory, which no other connection
  // can see. This connection is opened (and the file upgraded) first.
  std::unique_ptr<sql::Connection> readingConnection();

  // The 36 tables, then the 13 indexes: the order of creation and of a restore.
  static std::span<const SchemaEntity> allSchemaEntities();
  static std::span<const TableInfo> allTables();
  static std::span<const IndexInfo> allIndexes();
  static std::span<const IndexInfo> allTriggers();
  static const TableInfo* table(std::string_view name);

  // The local_state value of a key, or nothing when it was never written.
  std::optional<std::string> stateValue(std::string_view key);
  // Inserts the key or overwrites its value: one row per key.
  void setState(std::string_view key, std::string_view value);

  // Hears every committed change of this database; it outlives a close and
  // serves the connection of a later opening too.
  const std::shared_ptr<ChangeHub>& changes() const { return changes_; }

private:
  void open();
  std::string path_;
  std::function<void()> beforeOpen_;
  std::shared_ptr<ChangeHub> changes_ = std::make_shared<ChangeHub>();
  std::unique_ptr<sql::Connection> connection_;
};

// Brings an open connection to the current schema: creation on a new file
// (version 0), the upgrade steps on an older one. One transaction.
void migrate(sql::Connection& connection);

}  // namespace tamvio::data::local
