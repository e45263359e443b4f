/*
 * Builds the text of a query that reads one row by its id.
 */
#include "data/local/store/money_documents.h"

namespace tamvio::data::local {

std::string selectByIdSql(std::string_view table, std::span<const sql::ColumnInfo> columns) {
  std::string sql = "SELECT ";
  bool first = true;
  for (const sql::ColumnInfo& column : columns) {
    if (!first) sql += ", ";
    first = false;
    // Columns keep the span's order: `id`, `name` become `"id", "name"`.
    sql += "\"" + std::string(column.sql) + "\"";
  }
  return sql + " FROM \"" + std::string(table) + "\" WHERE \"id\" = ?1";
}

}  // namespace tamvio::data::local
