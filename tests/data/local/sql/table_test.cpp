/*
 * Exercises the table layer on in-memory SQLite databases with two sample tables. A column list
 * expands into a row type and a companion, the partial row whose fields may be absent, and the
 * SQL, JSON and text forms follow from that list. Tests write through companions or raw SQL and
 * read rows back to check defaults, nulls and conversions. The last two tests compare
 * appendJsonDump with the JSON library and check how nested transactions roll back and announce
 * changes.
 */
#include "data/local/sql/table.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace tamvio::data::sql {
namespace {

// A table with one column of every kind, declared the way every real table is.
#define SHELVES_COLUMNS(C)                                      \
  C(id, "id", Text, NotNull, "", None)                          \
  C(name, "name", Text, NotNull, "", None)                      \
  C(ownerDeviceId, "owner_device_id", Text, Null, "", None)     \
  C(qtyMilli, "qty_milli", Integer, NotNull, "0", None)         \
  C(option1, "option_1", Text, Null, "", None)                  \
  C(isActive, "is_active", Boolean, NotNull, "1", None)         \
  C(deletedAt, "deleted_at", Timestamp, Null, "", None)         \
  C(fieldHlcs, "field_hlcs", Text, NotNull, "'{}'", None)
// The order of the list is the order of what is made from it: the CREATE TABLE text, the columns
// array, toJson and toString. Moving a column therefore breaks the exact texts and the indexes
// used below.
TAMVIO_TABLE(Shelf, ShelvesCompanion, "shelves", "id", true, SHELVES_COLUMNS)

#define LOG_COLUMNS(C)                                       \
  C(seq, "seq", Integer, NotNull, "", AutoIncrement)         \
  C(opId, "op_id", Text, NotNull, "", Unique)
TAMVIO_TABLE(LogData, LogCompanion, "log", "seq", false, LOG_COLUMNS)

class TableTest : public ::testing::Test {
protected:
  void SetUp() override {
    db.exec(createTableSql<Shelf>());
    db.exec(createTableSql<LogData>());
  }
  Shelf read(const std::string& id) {
    Statement select(db, "SELECT * FROM shelves WHERE id = ?1");
    select.bind(1, id);
    EXPECT_TRUE(select.step());
    return mapRow<Shelf>(select);
  }
  std::int64_t count(const char* sql) {
    Statement statement(db, sql);
    statement.step();
    return statement.integer(0);
  }
  Connection db{":memory:"};
};

TEST_F(TableTest, CreateTableTextIsExact) {
  // Booleans and timestamps are both stored as INTEGER, and a boolean gets a CHECK that admits 0
  // and 1. Defaults are copied as SQL text, which is why the one for field_hlcs carries its own
  // quotes in the list.
  EXPECT_EQ(createTableSql<Shelf>(),
            "CREATE TABLE IF NOT EXISTS \"shelves\" (\"id\" TEXT NOT NULL, \"name\" TEXT NOT NULL, "
            "\"owner_device_id\" TEXT NULL, \"qty_milli\" INTEGER NOT NULL DEFAULT 0, \"option_1\" TEXT NULL, "
            "\"is_active\" INTEGER NOT NULL DEFAULT 1 CHECK (\"is_active\" IN (0, 1)), \"deleted_at\" INTEGER NULL, "
            "\"field_hlcs\" TEXT NOT NULL DEFAULT '{}', PRIMARY KEY (\"id\"));");
  // SQLite accepts AUTOINCREMENT only on an INTEGER PRIMARY KEY column, so this key is declared on
  // the column and not in a clause at the end.
  EXPECT_EQ(createTableSql<LogData>(),
            "CREATE TABLE IF NOT EXISTS \"log\" (\"seq\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
            "\"op_id\" TEXT NOT NULL UNIQUE);");
  EXPECT_EQ(Shelf::columns[4].field, "option1");
  EXPECT_EQ(findColumn<Shelf>("owner_device_id")->field, "ownerDeviceId");
  EXPECT_EQ(findColumn<Shelf>("ownerDeviceId"), nullptr);  // payload keys are SQL names only
  EXPECT_EQ(findColumn<Shelf>("id; DROP TABLE shelves"), nullptr);
}

TEST_F(TableTest, InsertTakesDefaultsForLeftOutColumns) {
  // The INSERT has to name just the two given columns: binding NULL for the others would break NOT
  // NULL instead of bringing in the database's defaults.
  insert(db, ShelvesCompanion{.id = std::string("s1"), .name = std::string("Top")});
  const Shelf shelf = read("s1");
  EXPECT_EQ(shelf.qtyMilli, 0);
  EXPECT_TRUE(shelf.isActive);
  EXPECT_EQ(shelf.fieldHlcs, "{}");
  EXPECT_FALSE(shelf.ownerDeviceId.has_value());
  EXPECT_FALSE(shelf.deletedAt.has_value());
}

TEST_F(TableTest, IntegrityIsCheckedBeforeAnySql) {
  // Caught by hand because the whole message is compared. It prints the companion in column order
  // with a rowid at the end, then one line for the missing name; columns with a default, such as
  // qty_milli, are not complained about.
  try {
    insert(db, ShelvesCompanion{.id = std::string("s1")});
    FAIL();
  } catch (const core::FormatError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Sorry, ShelvesCompanion(id: Value(s1), name: Value.absent(), ownerDeviceId: Value.absent(), "
              "qtyMilli: Value.absent(), option1: Value.absent(), isActive: Value.absent(), deletedAt: "
              "Value.absent(), fieldHlcs: Value.absent(), rowid: Value.absent()) cannot be used for that because: \n"
              "• name: This value was required, but isn't present\n");
  }
  EXPECT_EQ(count("SELECT count(*) FROM shelves"), 0);
  // An empty partial row fails for every required column; the autoincrement key is not required.
  EXPECT_THROW(insert(db, ShelvesCompanion{}), core::FormatError);
  // insert returns the row id, which for this table is the generated seq, so the first row gives
  // 1. The repeat passes the check of required values and is refused by SQLite, hence the other
  // error type.
  EXPECT_EQ(insert(db, LogCompanion{.opId = std::string("op1")}), 1);
  EXPECT_THROW(insert(db, LogCompanion{.opId = std::string("op1")}), SqlError);  // UNIQUE

  insert(db, ShelvesCompanion{.id = std::string("s1"), .name = std::string("Top")});
  // A present null for a not-null column is refused for updates too; an absent one passes.
  ShelvesCompanion clearName;
  clearName.qtyMilli = std::int64_t(5);
  EXPECT_EQ(update(db, clearName, "id = ?1", {std::string("s1")}), 1);
  // The row matches, yet the count is 0: with no column present there is nothing to set.
  EXPECT_EQ(update(db, ShelvesCompanion{}, "id = ?1", {std::string("s1")}), 0);
  EXPECT_EQ(read("s1").qtyMilli, 5);
}

TEST_F(TableTest, WritesOnlyPresentColumnsAndPresentNulls) {
  // Nullable columns take an optional inside the companion's own wrapper, which keeps three states
  // apart: absent, present with null, and present with a value.
  insert(db, ShelvesCompanion{.id = std::string("s1"), .name = std::string("Top"),
                              .ownerDeviceId = std::optional<std::string>("d1"), .option1 = std::optional<std::string>("red")});
  ShelvesCompanion change;
  change.ownerDeviceId = std::optional<std::string>();  // present null: cleared
  change.isActive = false;
  EXPECT_EQ(update(db, change, "id = ?1", {std::string("s1")}), 1);
  const Shelf shelf = read("s1");
  EXPECT_FALSE(shelf.ownerDeviceId.has_value());
  EXPECT_EQ(shelf.option1, "red");  // absent: kept
  EXPECT_FALSE(shelf.isActive);
  EXPECT_EQ(count("SELECT is_active FROM shelves"), 0);
  EXPECT_THROW(db.exec("UPDATE shelves SET is_active = 2"), SqlError);  // the CHECK

  // Insert-or-ignore keeps the stored row; upsert writes exactly the given columns.
  EXPECT_EQ(insert(db, ShelvesCompanion{.id = std::string("s1"), .name = std::string("Other")}, OnConflict::Ignore), 0);
  EXPECT_EQ(read("s1").name, "Top");
  insert(db, ShelvesCompanion{.id = std::string("s1"), .name = std::string("Renamed")}, OnConflict::Update);
  EXPECT_EQ(read("s1").name, "Renamed");
  EXPECT_EQ(read("s1").option1, "red");
}

TEST_F(TableTest, ReadsStoredValuesByTheirColumnType) {
  // Raw SQL stores values that the typed companion could not hold. SQLite's INTEGER affinity turns
  // the text '42' into 42 as it is stored, but 2.9 equals no integer, stays a real and reaches the
  // read as one.
  db.exec("INSERT INTO shelves (id, name, qty_milli, is_active, deleted_at) VALUES ('s1', 'Top', 2.9, 1, 1700000000)");
  db.exec("INSERT INTO shelves (id, name, qty_milli) VALUES ('s2', 'Low', '42')");
  const Shelf first = read("s1");
  EXPECT_EQ(first.qtyMilli, 2);  // a real truncated toward zero
  EXPECT_TRUE(first.isActive);
  EXPECT_EQ(core::toMillis(*first.deletedAt), 1'700'000'000'000);
  EXPECT_EQ(read("s2").qtyMilli, 42);  // a text parsed as an integer
  // The real table would refuse a null name. This one has the same column names without the
  // constraints, so the null can get as far as mapRow.
  db.exec("CREATE TABLE loose (id TEXT, name TEXT, owner_device_id TEXT, qty_milli INTEGER, option_1 TEXT, "
          "is_active INTEGER, deleted_at INTEGER, field_hlcs TEXT)");
  db.exec("INSERT INTO loose (id, name, qty_milli, is_active, field_hlcs) VALUES ('s3', NULL, 0, 1, '{}')");
  Statement select(db, "SELECT * FROM loose");
  ASSERT_TRUE(select.step());
  EXPECT_THROW(mapRow<Shelf>(select), SqlError);  // NULL in a not-null column
}

TEST_F(TableTest, ARowCopiedThroughItsPartialRowComesBackEqual) {
  // The time is a whole second because the stored column keeps no fraction; with 123 ms added the
  // rows would differ. isActive is false, against a default of 1, so the copy leaving that column
  // out would show.
  const Shelf shelf{.id = "s9", .name = "Top", .ownerDeviceId = std::nullopt, .qtyMilli = 7, .option1 = "red",
                    .isActive = false, .deletedAt = core::fromMillis(1'700'000'000'000), .fieldHlcs = "{}"};
  insert(db, ShelvesCompanion::of(shelf));
  EXPECT_EQ(read("s9"), shelf);
}

// Storage cuts off the 750 ms, although toJson still speaks in milliseconds. For a time before
// 1970 the order of steps matters: one microsecond before -1500 ms floors to -1501 ms, and cutting
// that to seconds toward zero gives -1, not -2.
TEST_F(TableTest, TimestampsKeepWholeSeconds) {
  const core::Moment written = core::parseMoment("2026-03-31T10:15:30.750Z");
  insert(db, ShelvesCompanion{.id = std::string("s1"), .name = std::string("Top"),
                              .deletedAt = std::optional<core::Moment>(written)});
  const Shelf shelf = read("s1");
  EXPECT_EQ(*shelf.deletedAt, core::parseMoment("2026-03-31T10:15:30Z"));
  EXPECT_EQ(toJson(shelf)["deletedAt"], 1774952130000);
  // Before 1970: floored to the millisecond, then truncated toward zero to the second.
  EXPECT_EQ(toSql(core::fromMillis(-1500) - std::chrono::microseconds(1)), SqlValue(std::int64_t(-1)));
}

TEST_F(TableTest, RowForms) {
  // The 123 ms tell the forms apart: JSON and the printed text keep them, while toColumns gives
  // the stored 1700000000 seconds. The null owner is printed as null in both texts but has no
  // entry among the columns.
  Shelf shelf{.id = "s1", .name = "Top", .ownerDeviceId = std::nullopt, .qtyMilli = 2500, .option1 = "red",
              .isActive = true, .deletedAt = core::fromMillis(1'700'000'000'123), .fieldHlcs = "{}"};
  EXPECT_EQ(toJson(shelf).dump(),
            R"({"id":"s1","name":"Top","ownerDeviceId":null,"qtyMilli":2500,"option1":"red","isActive":true,)"
            R"("deletedAt":1700000000123,"fieldHlcs":"{}"})");
  EXPECT_EQ(toString(shelf),
            "Shelf(id: s1, name: Top, ownerDeviceId: null, qtyMilli: 2500, option1: red, isActive: true, "
            "deletedAt: 2023-11-14T22:13:20.123Z, fieldHlcs: {})");
  const ColumnMap columns = toColumns(shelf);
  ASSERT_EQ(columns.size(), 7u);  // the null owner is left out
  EXPECT_EQ(columns[1].first, "name");
  // Without the owner the later columns move up by one, so deleted_at, at index 6 in the table,
  // sits at 5.
  EXPECT_EQ(columns[5].second, SqlValue(std::int64_t(1'700'000'000)));
  // The partial row of a row: nullable nothings become absent; inserting it gives the row back.
  const ShelvesCompanion companion = ShelvesCompanion::of(shelf);
  EXPECT_FALSE(companion.ownerDeviceId.present());
  EXPECT_TRUE(companion.option1.present());
  ShelvesCompanion overlay;
  overlay.name = std::string("Renamed");
  EXPECT_EQ(companion.copyWith(overlay).name.value(), "Renamed");
  EXPECT_EQ(companion.copyWith(overlay).option1, companion.option1);
  Shelf other = shelf;
  EXPECT_EQ(other, shelf);
  EXPECT_EQ(hashOf(other), hashOf(shelf));
  other.option1.reset();
  EXPECT_NE(other, shelf);
  // Equal rows must hash alike, but unequal rows may in general collide; this checks that clearing
  // option1 changes the hash for this pair.
  EXPECT_NE(hashOf(other), hashOf(shelf));
}

// The fast dump writes what the library's dump writes, byte for byte, and
// refuses what it refuses: kept payload texts are compared and hashed as text.
TEST(JsonDump, WritesTheLibrarysBytes) {
  struct Case {
    const char* label;
    nlohmann::ordered_json value;
  };
  // The expected text comes from the library's own dump, not from literals, so a new row just
  // needs a value worth trying, like the ends of the 64-bit range, a negative zero or nested
  // lists.
  const std::vector<Case> cases{
      {"scalars", nlohmann::ordered_json::parse(R"([null,true,false,0,-7,9223372036854775807,-9223372036854775808])")},
      {"unsigned beyond int64", nlohmann::ordered_json(std::uint64_t{18446744073709551615u})},
      {"floats", nlohmann::ordered_json::parse(R"([1.5,-0.0,1e300,0.1,3.0,12345678901234567890])")},
      {"empty containers", nlohmann::ordered_json::parse(R"({"a":{},"b":[],"c":""})")},
      {"key order kept", nlohmann::ordered_json::parse(R"({"z":1,"a":{"y":[1,{"b":2,"a":3}],"x":null}})")},
      {"escapes", nlohmann::ordered_json::parse(R"({"q\"k":"a\"b\\c\/d\n\t\r\b\f\u0001\u001f\u007f"})")},
      {"unicode", nlohmann::ordered_json::parse(R"({"नाम":"ગુજરાતી ₹1,23,456.78","e":"\ud83d\ude00"})")},
      {"deep", nlohmann::ordered_json::parse(R"([[[[{"lines":[{"id":"L1","qty_milli":1000,"serials":["S1"]}]}]]]])")},
  };
  for (const Case& c : cases) {
    std::string text = "prefix:";
    appendJsonDump(text, c.value);
    EXPECT_EQ(text, "prefix:" + c.value.dump()) << c.label;
  }
  // The byte 0xff never occurs in valid UTF-8, so the library's strict dump throws, and the fast
  // one must throw the same type.
  const nlohmann::ordered_json broken = {{"name", std::string("bad \xff byte")}};
  std::string text;
  EXPECT_THROW((void)broken.dump(), nlohmann::ordered_json::type_error);
  EXPECT_THROW(appendJsonDump(text, broken), nlohmann::ordered_json::type_error);
}

TEST(Transaction, NestedTransactionsAreSavepointsAndNoticesFollowTheOutermostCommit) {
  Connection db(":memory:");
  db.exec(createTableSql<Shelf>());
  std::vector<std::set<std::string>> notices;
  db.setChangeListener([&](const std::set<std::string>& tables) { notices.push_back(tables); });
  {
    Transaction outer(db);
    insert(db, ShelvesCompanion{.id = std::string("a"), .name = std::string("A")});
    try {
      // The exception passes out of inTransaction to the catch below. Its savepoint is undone on
      // the way, which removes b but keeps a and leaves the outer transaction usable for c.
      inTransaction(db, [&] {
        insert(db, ShelvesCompanion{.id = std::string("b"), .name = std::string("B")});
        throw std::runtime_error("step failed");
      });
    } catch (const std::runtime_error&) {
    }
    inTransaction(db, [&] { insert(db, ShelvesCompanion{.id = std::string("c"), .name = std::string("C")}); });
    EXPECT_TRUE(notices.empty());  // nothing is announced before the outermost commit
    outer.commit();
  }
  // Two rows were kept but they share one notice, and the set names their table once.
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], std::set<std::string>{"shelves"});
  Statement ids(db, "SELECT group_concat(id) FROM (SELECT id FROM shelves ORDER BY id)");
  ids.step();
  EXPECT_EQ(ids.text(0), "a,c");

  {
    Transaction dropped(db);
    insert(db, ShelvesCompanion{.id = std::string("d"), .name = std::string("D")});
  }  // not committed: rolled back, nothing announced
  EXPECT_EQ(notices.size(), 1u);
  Statement count(db, "SELECT count(*) FROM shelves");
  count.step();
  EXPECT_EQ(count.integer(0), 2);
}

}  // namespace
}  // namespace tamvio::data::sql
