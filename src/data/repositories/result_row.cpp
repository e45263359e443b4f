/*
 * Copies a statement's rows out so that their values can be looked up by column name after the
 * statement has moved on.
 */
#include "data/repositories/result_row.h"

namespace tamvio::data::repositories {

// The name must match exactly, case included. The reference points into this row and is valid only
// as long as the row is.
const sql::SqlValue& ResultRow::operator[](std::string_view column) const {
  for (std::size_t i = 0; i < columns_->size(); ++i) {
    if ((*columns_)[i] == column) return values_[i];
  }
  throw sql::SqlError(1, "no result column " + std::string(column));
}

std::vector<ResultRow> readResultRows(sql::Statement& statement) {
  std::vector<ResultRow> rows;
  std::shared_ptr<const std::vector<std::string>> columns;
  while (statement.step()) {
    const int count = statement.columnCount();
    // Names are read once, at the first row; a result without rows never reads them and gives an
    // empty vector.
    if (!columns) {
      std::vector<std::string> names;
      names.reserve(static_cast<std::size_t>(count));
      for (int i = 0; i < count; ++i) names.emplace_back(statement.columnName(i));
      columns = std::make_shared<const std::vector<std::string>>(std::move(names));
    }
    std::vector<sql::SqlValue> values;
    values.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) values.push_back(statement.value(i));
    rows.emplace_back(columns, std::move(values));
  }
  return rows;
}

}  // namespace tamvio::data::repositories
