#include "data/local/sql/table.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace tamvio::data::sql {

namespace {

std::string_view sqlType(ColumnType type) {
  return type == ColumnType::Text ? "TEXT" : "INTEGER";
}

std::string quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

}  // namespace

std::string columnDefinition(const ColumnInfo& column) {
  std::string text = quoted(column.sql) + " " + std::string(sqlType(column.type));
  text += column.nullable ? " NULL" : " NOT NULL";
  if (!column.defaultLiteral.empty()) text += " DEFAULT " + std::string(column.defaultLiteral);
  if (column.type == ColumnType::Boolean) text += " CHECK (" + quoted(column.sql) + " IN (0, 1))";
  if (column.extra == Extra::Unique) text += " UNIQUE";
  if (column.extra == Extra::AutoIncrement) text += " PRIMARY KEY AUTOINCREMENT";
  return text;
}

std::string createTableSql(std::string_view table, std::span<const ColumnInfo> columns, std::string_view primaryKey) {
  std::string text = "CREATE TABLE IF NOT EXISTS " + quoted(table) + " (";
  bool autoKey = false;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) text += ", ";
    text += columnDefinition(columns[i]);
    autoKey = autoKey || columns[i].extra == Extra::AutoIncrement;
  }
  if (!autoKey) text += ", PRIMARY KEY (" + quoted(primaryKey) + ")";
  return text + ");";
}

const ColumnInfo* findColumn(std::span<const ColumnInfo> columns, std::string_view sqlName) {
  for (const ColumnInfo& column : columns) {
    if (column.sql == sqlName) return &column;
  }
  return nullptr;
}

std::string integrityFailures(std::span<const ColumnInfo> columns, const ColumnMap& present, bool inserting) {
  std::string failures;
  std::size_t next = 0;  // present columns come in declared order
  for (const ColumnInfo& column : columns) {
    const bool given = next < present.size() && present[next].first == column.sql;
    if (given) {
      if (!column.nullable && std::holds_alternative<std::monostate>(present[next].second)) {
        failures += "• " + std::string(column.field) +
                    ": This column is not nullable and doesn't have a default value. Null fields thus can't be "
                    "inserted.\n";
      }
      ++next;
    } else if (inserting && column.requiredOnInsert()) {
      failures += "• " + std::string(column.field) + ": This value was required, but isn't present\n";
    }
  }
  return failures;
}

void throwInvalidData(const std::string& companionText, const std::string& failures) {
  throw core::FormatError("Sorry, " + companionText + " cannot be used for that because: \n" + failures);
}

std::string insertSql(std::string_view table, std::string_view primaryKey, const ColumnMap& columns,
                      OnConflict onConflict);

std::int64_t insertColumns(Connection& connection, std::string_view table, std::string_view primaryKey,
                           const ColumnMap& columns, OnConflict onConflict) {
  // The statement depends only on the table, the mode and which columns are given.
  std::string key(table);
  key += static_cast<char>('0' + static_cast<int>(onConflict));
  for (const auto& column : columns) {
    key += ',';
    key += column.first;
  }
  auto statement = connection.cached(key, [&] { return insertSql(table, primaryKey, columns, onConflict); });
  for (std::size_t i = 0; i < columns.size(); ++i) statement->bind(static_cast<int>(i + 1), columns[i].second);
  statement->run();
  const std::int64_t written = connection.changes();
  if (written > 0) connection.markChanged(table);
  return written;
}

std::string insertSql(std::string_view table, std::string_view primaryKey, const ColumnMap& columns,
                      OnConflict onConflict) {
  std::string names;
  std::string places;
  std::string updates;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const std::string name = quoted(columns[i].first);
    names += (i ? ", " : "") + name;
    places += (i ? ", ?" : "?") + std::to_string(i + 1);
    updates += (i ? ", " : "") + name + " = excluded." + name;
  }
  std::string sql = onConflict == OnConflict::Ignore ? "INSERT OR IGNORE INTO " : "INSERT INTO ";
  sql += quoted(table);
  sql += columns.empty() ? " DEFAULT VALUES" : " (" + names + ") VALUES (" + places + ")";
  if (onConflict == OnConflict::Update && !columns.empty()) {
    sql += " ON CONFLICT (" + quoted(primaryKey) + ") DO UPDATE SET " + updates;
  }
  return sql;
}

std::int64_t updateColumns(Connection& connection, std::string_view table, const ColumnMap& columns,
                           std::string_view condition, const std::vector<SqlValue>& arguments) {
  if (columns.empty()) return 0;
  // The condition's own ?N parameters come first; the new values follow them.
  std::string sql = "UPDATE " + quoted(table) + " SET ";
  const std::size_t offset = arguments.size();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    sql += (i ? ", " : "") + quoted(columns[i].first) + " = ?" + std::to_string(offset + i + 1);
  }
  if (!condition.empty()) sql += " WHERE " + std::string(condition);
  auto statement = connection.cached(sql, [&] { return sql; });
  statement->bindAll(arguments);
  for (std::size_t i = 0; i < columns.size(); ++i) statement->bind(static_cast<int>(offset + i + 1), columns[i].second);
  statement->run();
  const std::int64_t written = connection.changes();
  if (written > 0) connection.markChanged(table);
  return written;
}

nlohmann::ordered_json jsonValue(const std::string& value) { return value; }
nlohmann::ordered_json jsonValue(std::int64_t value) { return value; }
nlohmann::ordered_json jsonValue(bool value) { return value; }
nlohmann::ordered_json jsonValue(core::Moment value) { return core::toMillis(value); }
nlohmann::ordered_json jsonNull() { return nullptr; }
nlohmann::ordered_json jsonEmptyObject() { return nlohmann::ordered_json::object(); }
void jsonSet(nlohmann::ordered_json& object, std::string_view key, nlohmann::ordered_json value) {
  object[std::string(key)] = std::move(value);
}

std::string selectColumnsSql(std::string_view table, std::span<const ColumnInfo> columns) {
  std::string sql = "SELECT ";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) sql += ", ";
    sql += quoted(columns[i].sql);
  }
  return sql + " FROM " + quoted(table);
}

int resultColumn(const Statement& statement, std::string_view prefix, std::string_view name) {
  const std::string key = prefix.empty() ? std::string(name) : std::string(prefix) + "." + std::string(name);
  const int index = statement.columnIndex(key);
  if (index < 0) throw SqlError(1, "no result column " + key);
  return index;
}

void throwNullInNotNull(std::string_view table, std::string_view column) {
  throw SqlError(1299, "NULL in the not-null column " + std::string(table) + "." + std::string(column));
}

}  // namespace tamvio::data::sql
