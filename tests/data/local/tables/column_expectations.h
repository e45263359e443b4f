#pragma once
// Checks a declared table against the columns its documentation gives, written
// out by hand in each test: the stored form (PRAGMA table_info), the boolean
// CHECKs, what an insert of only the required columns stores, and the failure
// that names each required column left out.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/local/sql/table.h"

namespace tamvio::data::local::documented {

// One column as documented. `type` is the documented type (TEXT, INTEGER,
// BOOLEAN, DATETIME); `dflt` the default as SQLite shows it, or null for none.
struct Col {
  const char* sql;
  const char* field;
  const char* type;
  bool notNull;
  const char* dflt;
};

struct TableShape {
  std::string_view table;
  std::vector<Col> columns;
  std::vector<std::string_view> required;  // as the "required on insert" list gives them
};

inline std::string storedType(std::string_view documented) {
  return documented == "TEXT" ? "TEXT" : "INTEGER";  // BOOLEAN and DATETIME are stored as integers
}

inline sql::ColumnType declaredType(std::string_view documented) {
  if (documented == "TEXT") return sql::ColumnType::Text;
  if (documented == "BOOLEAN") return sql::ColumnType::Boolean;
  if (documented == "DATETIME") return sql::ColumnType::Timestamp;
  return sql::ColumnType::Integer;
}

inline std::string textOrNull(sql::Statement& s, int i) { return s.isNull(i) ? "<none>" : s.text(i); }

// The file's own description of the table against the documented columns.
template <typename Row>
void expectStoredShape(sql::Connection& db, const TableShape& shape) {
  SCOPED_TRACE(std::string(shape.table));
  ASSERT_EQ(Row::tableName, shape.table);
  sql::Statement info(db, "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?1) ORDER BY cid");
  info.bind(1, std::string(shape.table));
  std::size_t i = 0;
  for (; info.step(); ++i) {
    ASSERT_LT(i, shape.columns.size()) << "more columns than documented";
    const Col& want = shape.columns[i];
    SCOPED_TRACE(want.sql);
    EXPECT_EQ(info.text(0), want.sql);
    EXPECT_EQ(info.text(1), storedType(want.type));
    EXPECT_EQ(info.integer(2) != 0, want.notNull);
    EXPECT_EQ(textOrNull(info, 3), want.dflt ? want.dflt : "<none>");
    EXPECT_EQ(info.integer(4), std::string_view(want.sql) == "id" ? 1 : 0);
    // What the file cannot show: the field name and the in-memory type.
    EXPECT_EQ(Row::columns[i].field, want.field);
    EXPECT_EQ(Row::columns[i].type, declaredType(want.type));
  }
  EXPECT_EQ(i, shape.columns.size());

  // A CHECK on exactly the boolean columns.
  sql::Statement master(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1");
  master.bind(1, std::string(shape.table));
  ASSERT_TRUE(master.step());
  const std::string createText = master.text(0);
  std::size_t checks = 0;
  for (std::size_t at = createText.find("CHECK"); at != std::string::npos; at = createText.find("CHECK", at + 1)) ++checks;
  std::size_t booleans = 0;
  for (const Col& col : shape.columns) {
    if (std::string_view(col.type) != "BOOLEAN") continue;
    ++booleans;
    EXPECT_NE(createText.find("CHECK (\"" + std::string(col.sql) + "\" IN (0, 1))"), std::string::npos) << col.sql;
  }
  EXPECT_EQ(checks, booleans);
}

template <typename T>
T sampleValue() {
  if constexpr (std::is_same_v<T, std::string>) {
    return "x";
  } else if constexpr (std::is_same_v<T, bool>) {
    return true;
  } else if constexpr (std::is_same_v<T, core::Moment>) {
    return core::fromMillis(1'700'000'000'000);
  } else if constexpr (requires { typename T::value_type; }) {
    return T(sampleValue<typename T::value_type>());
  } else {
    return T{7};
  }
}

// A partial row holding a value in exactly the named columns.
template <typename Companion>
Companion withColumns(const std::set<std::string_view>& names) {
  Companion companion;
  Companion::forEachField(companion, [&](const sql::ColumnInfo& column, auto& member) {
    using T = std::decay_t<decltype(member.value())>;
    if (names.count(column.sql)) member = sampleValue<T>();
  });
  return companion;
}

inline const char* fieldOf(const TableShape& shape, std::string_view sqlName) {
  for (const Col& col : shape.columns) {
    if (col.sql == sqlName) return col.field;
  }
  ADD_FAILURE() << "not a documented column: " << sqlName;
  return "";
}

// Each required column left out is refused before any SQL, naming that field
// alone; all of them given is enough, and every other column then holds its
// default or NULL; a boolean takes 0 and 1 (and NULL when nullable), nothing else.
template <typename Companion>
void expectInsertRules(sql::Connection& db, const TableShape& shape) {
  SCOPED_TRACE(std::string(shape.table));
  const std::set<std::string_view> required(shape.required.begin(), shape.required.end());
  for (std::string_view missing : shape.required) {
    SCOPED_TRACE(std::string(missing));
    std::set<std::string_view> given = required;
    given.erase(missing);
    try {
      sql::insert(db, withColumns<Companion>(given));
      ADD_FAILURE() << "insert without a required column passed";
    } catch (const core::FormatError& e) {
      const std::string message = e.what();
      const std::string reasons = " cannot be used for that because: \n• " + std::string(fieldOf(shape, missing)) +
                                  ": This value was required, but isn't present\n";
      EXPECT_TRUE(message.size() > reasons.size() && message.ends_with(reasons)) << message;
    }
  }
  sql::Statement count(db, "SELECT count(*) FROM \"" + std::string(shape.table) + "\"");
  ASSERT_TRUE(count.step());
  EXPECT_EQ(count.integer(0), 0);

  ASSERT_EQ(sql::insert(db, withColumns<Companion>(required)), 1);
  const std::string table = "\"" + std::string(shape.table) + "\"";
  for (const Col& col : shape.columns) {
    SCOPED_TRACE(col.sql);
    const std::string column = "\"" + std::string(col.sql) + "\"";
    if (!required.count(col.sql)) {
      sql::Statement stored(db, "SELECT quote(" + column + ") FROM " + table);
      ASSERT_TRUE(stored.step());
      EXPECT_EQ(stored.text(0), col.dflt ? col.dflt : "NULL");
    }
    if (std::string_view(col.type) == "BOOLEAN") {
      EXPECT_NO_THROW(db.exec("UPDATE " + table + " SET " + column + " = 0"));
      EXPECT_NO_THROW(db.exec("UPDATE " + table + " SET " + column + " = 1"));
      EXPECT_THROW(db.exec("UPDATE " + table + " SET " + column + " = 2"), sql::SqlError);
      EXPECT_THROW(db.exec("UPDATE " + table + " SET " + column + " = -1"), sql::SqlError);
      if (col.notNull) {
        EXPECT_THROW(db.exec("UPDATE " + table + " SET " + column + " = NULL"), sql::SqlError);
      } else {
        EXPECT_NO_THROW(db.exec("UPDATE " + table + " SET " + column + " = NULL"));
      }
    }
  }
}

// Creates the table in a fresh in-memory file and runs both checks.
template <typename Row, typename Companion>
void expectTableAsDocumented(const TableShape& shape) {
  sql::Connection db(":memory:");
  db.exec(sql::createTableSql<Row>());
  expectStoredShape<Row>(db, shape);
  expectInsertRules<Companion>(db, shape);
}

}  // namespace tamvio::data::local::documented
