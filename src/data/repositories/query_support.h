#pragma once
// What the screen queries share: the LIKE pattern of a typed text, typed reads
// of result columns by name, running a cached select row by row, and making a
// live view over a select. Every outside value goes in as a bound parameter.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/local/app_database.h"
#include "data/local/sql/table.h"
#include "data/repositories/bill_select.h"
#include "data/repositories/bill_summary.h"
#include "data/repositories/live_query.h"

namespace tamvio::data::repositories {

// "%text%" in which the text matches literally: LIKE's wildcards and the
// escape character are escaped. Use after " LIKE ?" with `likeEscape`.
std::string containsPattern(std::string_view text);
// "text%": the text, literally, at the start.
std::string startsWithPattern(std::string_view text);
inline constexpr std::string_view likeEscape = " ESCAPE '\\'";

struct VisibleFirms;
// Narrows a select of documents (aliased "i") to the firms: a document
// without a firm is the first firm's.
void appendFirmScope(std::string& sql, std::vector<sql::SqlValue>& arguments, const VisibleFirms& firms);

std::optional<std::string> optionalText(const sql::Statement& row, std::string_view column);
std::optional<std::int64_t> optionalInteger(const sql::Statement& row, std::string_view column);
// The document kind of a stored type column; none for null and for a code of no kind.
std::optional<domain::documents::DocumentKind> optionalKind(const sql::Statement& row, std::string_view column);
std::string textOf(const sql::Statement& row, std::string_view column);
// 0 when null.
std::int64_t integerOf(const sql::Statement& row, std::string_view column);

// Runs the select (prepared once per connection and text) and hands each row to `onRow`.
template <typename OnRow>
void eachRow(sql::Connection& connection, const std::string& sql, const std::vector<sql::SqlValue>& arguments,
             OnRow&& onRow) {
  auto statement = connection.cached(sql, [&] { return sql; });
  statement->bindAll(arguments);
  while (statement->step()) onRow(*statement);
}

// The rows of the select, each turned into a value by `map`.
template <typename Map>
auto mapRows(sql::Connection& connection, const std::string& sql, const std::vector<sql::SqlValue>& arguments,
             Map&& map) {
  std::vector<std::decay_t<decltype(map(std::declval<const sql::Statement&>()))>> rows;
  eachRow(connection, sql, arguments, [&](const sql::Statement& row) { rows.push_back(map(row)); });
  return rows;
}

// A live view that watches the tables of the given row types.
template <typename... Rows>
std::set<std::string> tablesOf() {
  return {std::string(Rows::tableName)...};
}

template <typename Compute>
auto liveView(local::AppDatabase& database, std::set<std::string> tables, Compute compute) {
  using T = std::decay_t<decltype(compute(std::declval<sql::Connection&>()))>;
  return LiveQuery<T>(database, std::move(tables),
                      [database = &database, compute = std::move(compute)] { return compute(database->connection()); });
}

// A document's number as shown, over the series alias "s" and the
// document alias "i".
#define TAMVIO_BILL_NUMBER_SQL "s.prefix || '-' || printf('%04d', i.number)"
// What a view of bill summaries watches.
const std::set<std::string>& billTables();

}  // namespace tamvio::data::repositories
