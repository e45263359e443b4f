#pragma once
// Small checks shared by the table declaration tests: the stored schema of a
// table as SQLite reports it, the fields an insert requires, and the row an
// insert of only those fields leaves behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/local/sql/table.h"

namespace tamvio::data::local::checks {

// One line per column of PRAGMA table_info, in stored order:
// "name TYPE[ NOT NULL][ DEFAULT literal][ pk]".
inline std::vector<std::string> tableInfo(sql::Connection& db, const std::string& table) {
  sql::Statement info(db, "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?1) ORDER BY cid");
  info.bind(1, table);
  std::vector<std::string> lines;
  while (info.step()) {
    std::string line = info.text(0) + " " + info.text(1);
    if (info.integer(2) != 0) line += " NOT NULL";
    if (!info.isNull(3)) line += " DEFAULT " + info.text(3);
    if (info.integer(4) != 0) line += " pk";
    lines.push_back(line);
  }
  return lines;
}

// The field names that an insert of an empty partial row is refused for, in
// the order the refusal lists them; fails when anything was written.
template <typename Companion>
std::vector<std::string> requiredOnInsert(sql::Connection& db) {
  std::vector<std::string> fields;
  try {
    sql::insert(db, Companion{});
    ADD_FAILURE() << "an empty partial row was inserted";
  } catch (const core::FormatError& e) {
    const std::string message = e.what();
    const std::string bullet = "\xE2\x80\xA2 ";  // "• "
    for (std::size_t at = message.find(bullet); at != std::string::npos; at = message.find(bullet, at)) {
      at += bullet.size();
      fields.push_back(message.substr(at, message.find(':', at) - at));
    }
  }
  sql::Statement count(db, "SELECT count(*) FROM \"" + std::string(Companion::RowType::tableName) + "\"");
  count.step();
  EXPECT_EQ(count.integer(0), 0);
  return fields;
}

// The only row of the table.
template <typename Row>
Row onlyRow(sql::Connection& db) {
  sql::Statement select(db, "SELECT * FROM \"" + std::string(Row::tableName) + "\"");
  EXPECT_TRUE(select.step());
  Row row = sql::mapRow<Row>(select);
  EXPECT_FALSE(select.step());
  return row;
}

// The SQL names of the columns that hold a value in the row (nullable ones
// holding NULL are left out).
template <typename Row>
std::vector<std::string> columnsWithValues(const Row& row) {
  std::vector<std::string> names;
  for (const auto& [name, value] : sql::toColumns(row)) names.emplace_back(name);
  return names;
}

// Each named column refuses 2 (and takes 0 and 1) on the table's only row.
inline void expectZeroOrOne(sql::Connection& db, const std::string& table, const std::vector<std::string>& columns) {
  for (const std::string& column : columns) {
    SCOPED_TRACE(table + "." + column);
    const std::string set = "UPDATE \"" + table + "\" SET \"" + column + "\" = ";
    EXPECT_THROW(db.exec(set + "2"), sql::SqlError);
    EXPECT_THROW(db.exec(set + "-1"), sql::SqlError);
    EXPECT_NO_THROW(db.exec(set + "0"));
    EXPECT_NO_THROW(db.exec(set + "1"));
  }
}

}  // namespace tamvio::data::local::checks
