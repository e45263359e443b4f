/*
 * Checks the schema a new SQLite file gets and the upgrade of older files to that schema. Old
 * files are made on the spot: buildOldFile starts from the current tables, indexes and triggers
 * and takes away what the upgrade steps after the given version would add, then migrate has to
 * bring it all back. The shape and statement helpers read the result from SQLite's own catalogue
 * as maps and sets, so an upgraded database can be compared with a fresh one. The databases live
 * in memory except where a test has to open the same file again.
 */
#include "data/local/app_database.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "data/local/schema_upgrade.h"

namespace tamvio::data::local {
namespace {

using sql::Connection;
using sql::Statement;

// name -> "type notnull default pk" of every column, as SQLite reports it.
std::map<std::string, std::string> tableShape(Connection& db, std::string_view table) {
  std::map<std::string, std::string> shape;
  Statement info(db, "SELECT name, type, \"notnull\", ifnull(dflt_value, '-'), pk FROM pragma_table_info(?1)");
  info.bind(1, std::string(table));
  while (info.step()) {
    shape[info.text(0)] = info.text(1) + " " + info.text(2) + " " + info.text(3) + " " + info.text(4);
  }
  return shape;
}

std::set<std::string> schemaNames(Connection& db, const char* type) {
  std::set<std::string> names;
  // Names starting with sqlite_ belong to SQLite, such as the indexes it makes for primary keys,
  // and would upset the counts.
  Statement list(db, "SELECT name FROM sqlite_master WHERE type = ?1 AND name NOT LIKE 'sqlite_%'");
  list.bind(1, std::string(type));
  while (list.step()) names.insert(list.text(0));
  return names;
}

// Each index's or trigger's statement by its name.
std::map<std::string, std::string> schemaStatements(Connection& db, const char* type) {
  std::map<std::string, std::string> statements;
  // Indexes that SQLite makes by itself have no statement, so they are left out here.
  Statement list(db, "SELECT name, sql FROM sqlite_master WHERE type = ?1 AND sql IS NOT NULL");
  list.bind(1, std::string(type));
  while (list.step()) statements.emplace(list.text(0), list.text(1));
  return statements;
}

// For queries that return a row, such as count(*): a missing row is reported as a failure, but the
// read below still runs.
std::int64_t scalar(Connection& db, const std::string& sql) {
  Statement statement(db, sql);
  EXPECT_TRUE(statement.step());
  return statement.integer(0);
}

TEST(AppDatabase, ListsTheSchemaInCreationOrder) {
  const auto entities = AppDatabase::allSchemaEntities();
  // The 64 are 36 tables, 16 indexes and 12 triggers. Tables come first, so position 35 is the
  // last of them.
  ASSERT_EQ(entities.size(), 64u);
  EXPECT_EQ(entities.front().name(), "business");
  EXPECT_EQ(entities[35].name(), "gst_filings");
  EXPECT_EQ(entities[48].name(), "ledger_entries_journal");
  EXPECT_EQ(entities.back().name(), "business_delete_forgets_stock_value");
  ASSERT_EQ(AppDatabase::allTables().size(), 36u);
  EXPECT_EQ(AppDatabase::allTables().back().name, "gst_filings");
  for (const TableInfo& table : AppDatabase::allTables()) {
    // A primary key has to name one of the table's own columns.
    EXPECT_NE(table.column(table.primaryKey), nullptr) << table.name;
  }
}

TEST(AppDatabase, ANewFileGetsTheWholeSchemaAtVersion60) {
  AppDatabase database(":memory:");
  Connection& db = database.connection();
  EXPECT_EQ(db.userVersion(), 60);
  EXPECT_EQ(schemaNames(db, "table").size(), 36u);
  EXPECT_EQ(schemaNames(db, "index").size(), 16u);
  EXPECT_EQ(schemaNames(db, "trigger").size(), 12u);
  for (const TableInfo& table : AppDatabase::allTables()) {
    SCOPED_TRACE(std::string(table.name));
    const auto shape = tableShape(db, table.name);
    // With equal counts, finding every declared column below also proves that the file has no
    // others.
    ASSERT_EQ(shape.size(), table.columns.size());
    for (const sql::ColumnInfo& column : table.columns) {
      const auto found = shape.find(std::string(column.sql));
      ASSERT_NE(found, shape.end()) << column.sql;
      // Every type other than Text is expected as INTEGER in the file.
      const std::string type = column.type == sql::ColumnType::Text ? "TEXT" : "INTEGER";
      EXPECT_EQ(found->second.substr(0, found->second.find(' ')), type) << column.sql;
    }
  }
}

// The exact statements of a new file are a stored format: any change to a
// declaration shows here first.
TEST(AppDatabase, SchemaTextOfANewFileIsUnchanged) {
  AppDatabase database(":memory:");
  // Order by rowid gives the statements in the order they were created, so a changed order fails
  // as well as a changed text.
  Statement dump(database.connection(), "SELECT sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY rowid");
  std::string text;
  while (dump.step()) text += dump.text(0) + ";\n";
  // If the stored text cannot be opened, expected stays empty and the comparison fails.
  std::ifstream golden(std::string(TAMVIO_TEST_DATA) + "/schema_60.sql");
  std::stringstream expected;
  expected << golden.rdbuf();
  EXPECT_EQ(text, expected.str());
}

// An old file, built from the upgrade steps: the tables and indexes a step
// creates for `version` are missing, and so are the columns a step adds.
void buildOldFile(Connection& db, std::int64_t version) {
  std::set<std::string_view> missingTables;
  std::set<std::pair<std::string_view, std::string_view>> missingColumns;
  std::set<std::string_view> missingIndexes;
  for (const UpgradeStep& step : upgradeSteps()) {
    // The file already has what a step brings once its version reaches step.below: for a file at
    // 57, a step below 58 still counts as missing and one below 57 does not. Steps for one exact
    // version are passed over, and the version 16 form of items is made by hand below.
    if (step.exactly || version >= step.below) continue;
    for (const UpgradeAction& action : step.actions) {
      using Kind = UpgradeAction::Kind;
      if (action.kind == Kind::CreateTables) missingTables.insert(action.names.begin(), action.names.end());
      // Triggers share the set with the indexes; the loop over the triggers at the end looks there
      // too.
      if (action.kind == Kind::CreateIndexes || action.kind == Kind::CreateTriggers) {
        missingIndexes.insert(action.names.begin(), action.names.end());
      }
      if (action.kind == Kind::AddColumns) {
        // Kept with the table's name, since the same column name can occur in several tables.
        for (auto name : action.names) missingColumns.emplace(action.table, name);
      }
    }
  }
  for (const TableInfo& table : AppDatabase::allTables()) {
    if (missingTables.contains(table.name)) continue;
    std::vector<sql::ColumnInfo> columns;
    for (const sql::ColumnInfo& column : table.columns) {
      if (missingColumns.contains({table.name, column.sql})) continue;
      if (version == 16 && table.name == "items") {
        // Version 16 kept the base unit under its old names and had no middle unit.
        if (column.sql == "mid_unit" || column.sql == "mid_size_milli" ||
            column.sql == "wholesale_price_includes_tax")
          continue;
        // Only the name changes and the type stays, so the upgrade has to carry the values over to
        // the new names.
        sql::ColumnInfo renamed = column;
        if (column.sql == "base_unit") renamed.sql = "second_unit";
        if (column.sql == "base_size_milli") renamed.sql = "second_unit_size_milli";
        columns.push_back(renamed);
        continue;
      }
      columns.push_back(column);
    }
    db.exec(sql::createTableSql(table.name, columns, table.primaryKey));
  }
  // Before version 55 these indexes covered fewer columns (and before 8 there
  // were none: 55 makes them whether an older one is there or not).
  const std::map<std::string_view, std::string_view> before55{
      {"invoice_lines_invoice", "CREATE INDEX invoice_lines_invoice ON invoice_lines (invoice_id)"},
      {"ledger_entries_party", "CREATE INDEX ledger_entries_party ON ledger_entries (party_id)"},
      {"stock_movements_item", "CREATE INDEX stock_movements_item ON stock_movements (item_id)"}};
  for (const IndexInfo& index : AppDatabase::allIndexes()) {
    if (missingIndexes.contains(index.name)) continue;
    const auto old = before55.find(index.name);
    // Three states by version: no index before 54, a plain one from 54 to 57 and the unique one
    // from 58.
    if (index.name == "invoices_series_number") {
      // Made by 54, and plain (not unique) before 58.
      if (version >= 58) {
        db.exec(index.createSql);
      } else if (version >= 54) {
        db.exec("CREATE INDEX invoices_series_number ON invoices (series_id, number)");
      }
    } else if (version < 55 && old != before55.end()) {
      if (version >= 8) db.exec(old->second);
    } else if (index.name == "ledger_entries_account_date" && version < 60) {
      // Made by 8 on the account and the date alone; 60 makes it cover the sums.
      if (version >= 8) db.exec("CREATE INDEX ledger_entries_account_date ON ledger_entries (account, entry_date)");
    } else {
      db.exec(index.createSql);
    }
  }
  // Triggers come after the tables, because SQLite refuses a trigger on a table that does not
  // exist.
  for (const IndexInfo& trigger : AppDatabase::allTriggers()) {
    if (!missingIndexes.contains(trigger.name)) db.exec(trigger.createSql);
  }
  // The version tells migrate which steps to run. Left at 0, as in any new SQLite file, the
  // database would not pass for an old one.
  db.setUserVersion(version);
}

TEST(SchemaUpgrade, EveryOlderVersionReachesTheCurrentSchema) {
  Connection fresh(":memory:");
  migrate(fresh);
  // Runs versions 1 to 59, each in a database of its own, so one version's upgrade cannot hide a
  // gap in another's.
  for (std::int64_t version = 1; version < AppDatabase::schemaVersion; ++version) {
    SCOPED_TRACE(version);
    Connection db(":memory:");
    buildOldFile(db, version);
    ASSERT_NO_THROW(migrate(db));
    EXPECT_EQ(db.userVersion(), AppDatabase::schemaVersion);
    EXPECT_EQ(schemaNames(db, "table"), schemaNames(fresh, "table"));
    // Compares the statements and not just the names: an index left with its older columns would
    // have the right name and still be wrong.
    EXPECT_EQ(schemaStatements(db, "index"), schemaStatements(fresh, "index"));
    EXPECT_EQ(schemaStatements(db, "trigger"), schemaStatements(fresh, "trigger"));
    // Tables are compared by shape, because a column added later changes the stored statement and
    // its place in the table. The shapes are keyed by column name, so the order of columns does
    // not count.
    for (const TableInfo& table : AppDatabase::allTables()) {
      ASSERT_EQ(tableShape(db, table.name), tableShape(fresh, table.name)) << table.name;
    }
  }
}

// Two documents of one series with one number are refused from version 58 on;
// a file that already holds such twins keeps them, readable, under the plain index.
TEST(SchemaUpgrade, TheSeriesNumberBecomesUniqueUnlessTheFileHoldsTwins) {
  // A file at 20 has no index on the series number yet, while one at 57 has the plain index, which
  // must be replaced.
  for (const std::int64_t version : {std::int64_t{20}, std::int64_t{57}}) {
    for (const bool twins : {false, true}) {
      SCOPED_TRACE(std::to_string(version) + (twins ? " with twins" : " without twins"));
      Connection db(":memory:");
      buildOldFile(db, version);
      auto insertBill = [&db](const std::string& id, std::int64_t number) {
        Statement insert(db, "INSERT INTO invoices (id, series_id, number, invoice_date, subtotal_paise, cgst_paise, "
                             "sgst_paise, igst_paise, round_off_paise, total_paise, finalized_at) "
                             "VALUES (?1, 's1', ?2, '2026-01-01', 0, 0, 0, 0, 0, 0, 0)");
        insert.bind(1, id).bindInteger(2, number).run();
      };
      insertBill("a", 1);
      insertBill("b", twins ? 1 : 2);
      ASSERT_NO_THROW(migrate(db));
      EXPECT_EQ(db.userVersion(), AppDatabase::schemaVersion);
      EXPECT_EQ(scalar(db, "SELECT count(*) FROM invoices WHERE series_id = 's1'"), 2);
      // One index of this name must remain in either case; whether it is unique shows in the
      // inserts below.
      EXPECT_EQ(scalar(db, "SELECT count(*) FROM sqlite_master WHERE name = 'invoices_series_number'"), 1);
      if (twins) {
        EXPECT_NO_THROW(insertBill("c", 1));  // the old twins' file is not made unreadable or unwritable
      } else {
        EXPECT_THROW(insertBill("c", 1), sql::SqlError);
        EXPECT_NO_THROW(insertBill("c", 3));
      }
    }
  }
}

TEST(SchemaUpgrade, RowsAreKeptAndAddedColumnsTakeTheirDefaults) {
  Connection db(":memory:");
  buildOldFile(db, 3);
  // Insert with every not-null column of the old tables that has no default.
  auto insertMinimal = [&](std::string_view table, const std::string& id) {
    std::string names, values;
    for (const auto& [name, shape] : tableShape(db, table)) {
      // Matches the not-null flag 1 followed by "-" for no default. Other columns are left out of
      // the insert, so that SQLite fills them itself.
      if (shape.find(" 1 - ") == std::string::npos) continue;  // nullable or defaulted
      names += (names.empty() ? "" : ", ") + ("\"" + name + "\"");
      // The text '0' serves both column types, since an INTEGER column turns it into the number 0.
      values += (values.empty() ? "" : ", ") + (name == "id" ? "'" + id + "'" : std::string("'0'"));
    }
    db.exec("INSERT INTO \"" + std::string(table) + "\" (" + names + ") VALUES (" + values + ")");
  };
  insertMinimal("invoices", "inv1");
  insertMinimal("invoice_lines", "line1");
  migrate(db);
  // The insert gave neither 'sale' nor 1, so both values can only come from column defaults.
  EXPECT_EQ(scalar(db, "SELECT count(*) FROM invoices WHERE id = 'inv1' AND type = 'sale' AND version = 1"), 1);
  // The size is in thousandths, so the default of 1000 means one whole unit.
  EXPECT_EQ(scalar(db, "SELECT unit_size_milli FROM invoice_lines WHERE id = 'line1'"), 1000);
}

TEST(SchemaUpgrade, Version16RebuildsItemsWithTheBaseUnitFromItsOldColumns) {
  Connection db(":memory:");
  buildOldFile(db, 16);
  // These two get values of their own, so the loop below skips them; naming a column twice would
  // spoil the check. The size 12000 is 12 in thousandths.
  std::string names = "\"second_unit\", \"second_unit_size_milli\"";
  std::string values = "'box', 12000";
  for (const auto& [name, shape] : tableShape(db, "items")) {
    if (shape.find(" 1 - ") == std::string::npos || name == "second_unit" || name == "second_unit_size_milli") continue;
    names += ", \"" + name + "\"";
    values += name == "id" ? ", 'item1'" : ", '0'";
  }
  db.exec("INSERT INTO items (" + names + ") VALUES (" + values + ")");
  migrate(db);
  Statement item(db, "SELECT base_unit, base_size_milli, mid_unit FROM items WHERE id = 'item1'");
  ASSERT_TRUE(item.step());
  EXPECT_EQ(item.text(0), "box");
  EXPECT_EQ(item.integer(1), 12000);
  // The old table had no middle unit to carry over, so it stays null.
  EXPECT_TRUE(item.isNull(2));
  EXPECT_FALSE(tableShape(db, "items").contains("second_unit"));
}

TEST(SchemaUpgrade, AFailedUpgradeLeavesTheFileAsItWas) {
  Connection db(":memory:");
  buildOldFile(db, 52);
  // A column the upgrade is about to add is already there: the step fails.
  db.exec("ALTER TABLE business ADD COLUMN more_details TEXT NULL");
  // The failing step concerns business, so firms is watched as well: a change made to it before
  // the failure would show as a different shape.
  const auto before = tableShape(db, "firms");
  EXPECT_THROW(migrate(db), sql::SqlError);
  EXPECT_EQ(db.userVersion(), 52);
  EXPECT_EQ(tableShape(db, "firms"), before);
}

TEST(SchemaUpgrade, AFileOfANewerVersionIsRefusedUntouched) {
  // This needs a real file, because a :memory: database vanishes with its connection. Removing it
  // first clears what an interrupted run may have left.
  const auto path = std::filesystem::temp_directory_path() / "tamvio-newer-schema-test.sqlite";
  std::filesystem::remove(path);
  {
    Connection db(path.string());
    db.exec("CREATE TABLE future (id TEXT)");
    db.setUserVersion(AppDatabase::schemaVersion + 1);
  }
  AppDatabase database(path.string());
  // The constructor only takes the path; the version is checked when the connection is first asked
  // for, so the error is expected here.
  EXPECT_THROW(database.connection(), NewerSchemaError);
  {
    // A plain Connection does not run the upgrade, so it shows the file as the refusal left it.
    Connection db(path.string());
    EXPECT_EQ(db.userVersion(), AppDatabase::schemaVersion + 1);
    EXPECT_EQ(schemaNames(db, "table"), std::set<std::string>{"future"});
  }
  std::filesystem::remove(path);
}

TEST(AppDatabase, StateKeysHoldOneValueEach) {
  AppDatabase database(":memory:");
  // A key that was never set gives nullopt, which callers can tell from a stored empty value.
  EXPECT_EQ(database.stateValue("firm_reread"), std::nullopt);
  database.setState("firm_reread", "1");
  database.setState("firm_reread", "0");
  EXPECT_EQ(database.stateValue("firm_reread"), "0");
  // The second setState replaced the first row instead of adding one, and a new file has no rows
  // of its own in local_state.
  EXPECT_EQ(scalar(database.connection(), "SELECT count(*) FROM local_state"), 1);
  database.setState("pull_cursor", "");
  EXPECT_EQ(database.stateValue("pull_cursor"), "");  // an empty value is a value
}

}  // namespace
}  // namespace tamvio::data::local
