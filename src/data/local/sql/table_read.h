#pragma once
// Reading result rows into row structs (included by table.h).
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "data/local/sql/missing_row.h"
#include "data/local/sql/table.h"

namespace tamvio::data::sql {

// Finds a column of a result row by name, or throws.
int resultColumn(const Statement& statement, std::string_view prefix, std::string_view name);
[[noreturn]] void throwNullInNotNull(std::string_view table, std::string_view column);

// Each reads a column that is not NULL; `type` is its stored type.
inline void readValue(const Statement& s, int i, int, std::string& out) { out = s.text(i); }
inline void readValue(const Statement& s, int i, int type, std::int64_t& out) { out = s.integer(i, type); }
inline void readValue(const Statement& s, int i, int type, bool& out) { out = s.integer(i, type) != 0; }
inline void readValue(const Statement& s, int i, int type, core::Moment& out) {
  out = core::fromSeconds(s.integer(i, type));
}

// Whether every declared column is the result column at its declared position
// (the usual case, and always for selectColumnsSql). A statement found so is
// marked, and later rows skip the check.
bool hasDeclaredLayout(const Statement& statement, std::span<const ColumnInfo> columns);

template <typename Row>
Row mapRow(const Statement& statement, std::string_view prefix) {
  Row row;
  // Otherwise each column is found by name (a file whose upgrades appended
  // columns in another order, a join with a prefix).
  const bool byPosition = prefix.empty() && hasDeclaredLayout(statement, Row::columns);
  int position = 0;
  Row::forEachField(row, [&](const ColumnInfo& column, auto& field) {
    const int index = byPosition ? position : resultColumn(statement, prefix, column.sql);
    ++position;
    const int type = statement.columnType(index);
    if constexpr (requires { field.reset(); }) {
      if (type == columnNull) {
        field.reset();
      } else {
        readValue(statement, index, type, field.emplace());
      }
    } else {
      if (type == columnNull) throwNullInNotNull(Row::tableName, column.sql);
      readValue(statement, index, type, field);
    }
  });
  return row;
}

// "SELECT <every declared column, in order> FROM <table>": the columns come
// at their declared positions whatever order the file keeps them in.
std::string selectColumnsSql(std::string_view table, std::span<const ColumnInfo> columns);

// The rows of a table, with our own clauses after the table's name ("WHERE
// ... ORDER BY ... LIMIT ...", ?-parameters for outside values; empty for
// every row). Prepared once per connection.
template <typename Row>
std::vector<Row> selectRows(Connection& connection, std::string_view clauses = {},
                            const std::vector<SqlValue>& arguments = {}) {
  static const std::string head = selectColumnsSql(Row::tableName, Row::columns);
  std::string sql = head;
  if (!clauses.empty()) (sql += " ") += clauses;
  auto statement = connection.cached(sql, [&] { return sql; });
  statement->bindAll(arguments);
  std::vector<Row> rows;
  while (statement->step()) rows.push_back(mapRow<Row>(*statement));
  return rows;
}

// The row with this primary key, or nothing.
template <typename Row>
std::optional<Row> findById(Connection& connection, const std::string& id) {
  static const std::string sql =
      selectColumnsSql(Row::tableName, Row::columns) + " WHERE \"" + std::string(Row::primaryKey) + "\" = ?1";
  auto statement = connection.cached(sql, [] { return sql; });
  statement->bind(1, id);
  if (!statement->step()) return std::nullopt;
  return mapRow<Row>(*statement);
}

// The row with this primary key, which the caller needs: MissingRow when absent.
template <typename Row>
Row requireById(Connection& connection, const std::string& id) {
  if (std::optional<Row> row = findById<Row>(connection, id)) return std::move(*row);
  throw MissingRow("no row " + id + " in " + std::string(Row::tableName));
}

}  // namespace tamvio::data::sql
