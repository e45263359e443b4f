#pragma once
// Compact text forms of stored rows for the master-record tests: chosen
// columns of one row, the keys of its clock map, and whole tables, so a
// table of cases can state its expected rows as one string each.
#include <string>
#include <vector>

#include "data/local/sql/connection.h"
#include "data/local/store/sync_op.h"

namespace tamvio::data::local::testing {

// "col=value | col=value" of the row with the id; "<none>" without a row.
inline std::string rowText(sql::Connection& connection, const std::string& table, const std::string& id,
                           const std::vector<std::string>& columns) {
  std::string sql = "SELECT ";
  for (std::size_t i = 0; i < columns.size(); ++i) sql += (i ? ", \"" : "\"") + columns[i] + "\"";
  sql::Statement select(connection, sql + " FROM \"" + table + "\" WHERE id = ?1");
  select.bind(1, id);
  if (!select.step()) return "<none>";
  std::string text;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i) text += " | ";
    const int column = static_cast<int>(i);
    text += columns[i] + "=" + (select.isNull(column) ? std::string("NULL") : select.text(column));
  }
  return text;
}

// The keys of the row's clock map, in stored order, joined with ",".
inline std::string clockKeys(sql::Connection& connection, const std::string& table, const std::string& id) {
  sql::Statement select(connection, "SELECT field_hlcs FROM \"" + table + "\" WHERE id = ?1");
  select.bind(1, id);
  if (!select.step()) return "<none>";
  const Json map = Json::parse(select.text(0));
  std::string keys;
  for (const auto& [key, stamp] : map.items()) keys += (keys.empty() ? "" : ",") + key;
  return keys;
}

// Every row of a query, rows joined with "\n" and columns with " ".
inline std::string rowsText(sql::Connection& connection, const std::string& sql) {
  sql::Statement select(connection, sql);
  std::string text;
  while (select.step()) {
    if (!text.empty()) text += "\n";
    for (int column = 0; column < select.columnCount(); ++column) {
      if (column) text += " ";
      text += select.isNull(column) ? std::string("NULL") : select.text(column);
    }
  }
  return text;
}

}  // namespace tamvio::data::local::testing
