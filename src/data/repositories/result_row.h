#pragma once
// One row of a custom select, read out of its statement so that it outlives
// it: the result's column names (shared by every row of one result) and the
// row's values in column order. Also the typed reads of whole table rows that
// the read side shares: every outside value goes in as a bound parameter.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/local/sql/connection.h"
#include "data/local/sql/table.h"

namespace tamvio::data::repositories {

class ResultRow {
public:
  ResultRow(std::shared_ptr<const std::vector<std::string>> columns, std::vector<sql::SqlValue> values)
      : columns_(std::move(columns)), values_(std::move(values)) {}

  const std::vector<std::string>& columns() const { return *columns_; }
  const std::vector<sql::SqlValue>& values() const { return values_; }
  // The value of the first column of that name; SqlError when there is none.
  const sql::SqlValue& operator[](std::string_view column) const;

private:
  std::shared_ptr<const std::vector<std::string>> columns_;
  std::vector<sql::SqlValue> values_;
};

// Runs a bound statement to its end and keeps every row.
std::vector<ResultRow> readResultRows(sql::Statement& statement);

// A single row was expected: none came, or more than one.
class SingleRowError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Prepared once per connection and text.
template <typename Row>
std::vector<Row> readRows(sql::Connection& connection, std::string_view sql, const std::vector<sql::SqlValue>& arguments = {}) {
  const std::string text(sql);
  auto statement = connection.cached(text, [&] { return text; });
  statement->bindAll(arguments);
  std::vector<Row> rows;
  while (statement->step()) rows.push_back(sql::mapRow<Row>(*statement));
  return rows;
}

// None, or the one row; more than one is an error.
template <typename Row>
std::optional<Row> readOptionalRow(sql::Connection& connection, std::string_view sql,
                                   const std::vector<sql::SqlValue>& arguments = {}) {
  std::vector<Row> rows = readRows<Row>(connection, sql, arguments);
  if (rows.size() > 1) throw SingleRowError("expected at most one " + std::string(Row::tableName) + " row, found " + std::to_string(rows.size()));
  if (rows.empty()) return std::nullopt;
  return std::move(rows.front());
}

// Exactly one row; none or more than one is an error.
template <typename Row>
Row readSingleRow(sql::Connection& connection, std::string_view sql, const std::vector<sql::SqlValue>& arguments = {}) {
  std::optional<Row> row = readOptionalRow<Row>(connection, sql, arguments);
  if (!row) throw SingleRowError("expected one " + std::string(Row::tableName) + " row, found none");
  return std::move(*row);
}

}  // namespace tamvio::data::repositories
