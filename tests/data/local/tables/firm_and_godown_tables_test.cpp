/*
 * Checks the firms and godowns tables: their stored columns, what an insert must give, and how
 * rows read back. A fixture creates both tables in a new in-memory database before each test, so
 * the tests can run in any order and onlyRow finds just the row its own test inserted.
 */
#include <gtest/gtest.h>

#include "data/local/tables/firms_table.h"
#include "data/local/tables/godowns_table.h"
#include "table_checks.h"

namespace tamvio::data::local {
namespace {

using Lines = std::vector<std::string>;

// GoogleTest builds a new fixture object for each TEST_F, so no row passes from one test to
// another.
class FirmAndGodownTables : public ::testing::Test {
protected:
  void SetUp() override {
    db.exec(sql::createTableSql<Firm>());
    db.exec(sql::createTableSql<Godown>());
  }
  // Opened when the fixture is constructed, hence before SetUp uses it. A :memory: database lives
  // as long as its connection, so the tables disappear with the fixture.
  sql::Connection db{":memory:"};
};

TEST_F(FirmAndGodownTables, StoredColumns) {
  // The lists are compared in order, so a column moved within the table fails as surely as a
  // changed type. is_active is expected as INTEGER, the stored form of a boolean.
  EXPECT_EQ(checks::tableInfo(db, "firms"), (Lines{
                                                "id TEXT NOT NULL pk",
                                                "name TEXT NOT NULL",
                                                "code TEXT",
                                                "gstin TEXT",
                                                "state_code TEXT",
                                                "address TEXT",
                                                "pincode TEXT",
                                                "phone TEXT",
                                                "email TEXT",
                                                "more_details TEXT",
                                                "is_active INTEGER NOT NULL DEFAULT 1",
                                                "hlc TEXT",
                                                "field_hlcs TEXT NOT NULL DEFAULT '{}'",
                                            }));
  EXPECT_EQ(checks::tableInfo(db, "godowns"), (Lines{
                                                  "id TEXT NOT NULL pk",
                                                  "name TEXT NOT NULL",
                                                  "kind TEXT NOT NULL DEFAULT 'godown'",
                                                  "is_active INTEGER NOT NULL DEFAULT 1",
                                                  "hlc TEXT",
                                                  "field_hlcs TEXT NOT NULL DEFAULT '{}'",
                                                  "firm_id TEXT",
                                                  "phone TEXT",
                                                  "email TEXT",
                                                  "gstin TEXT",
                                                  "pincode TEXT",
                                                  "address TEXT",
                                              }));
  // NOT NULL alone does not make a column required: is_active and field_hlcs have defaults, as
  // does kind in godowns, which leaves id and name.
  EXPECT_EQ(checks::requiredOnInsert<FirmsCompanion>(db), (Lines{"id", "name"}));
  EXPECT_EQ(checks::requiredOnInsert<GodownsCompanion>(db), (Lines{"id", "name"}));
}

TEST_F(FirmAndGodownTables, FirmOfOnlyTheRequiredColumnsIsActiveAndItsJsonFollowsTheColumns) {
  sql::insert(db, FirmsCompanion{.id = std::string("f1"), .name = std::string("Main")});
  const Firm firm = checks::onlyRow<Firm>(db);
  // isActive appears as true although the column's default is 1, and fieldHlcs stays a string
  // holding {} instead of becoming a nested object. Empty columns are written as null, not
  // skipped.
  EXPECT_EQ(sql::toJson(firm).dump(),
            R"({"id":"f1","name":"Main","code":null,"gstin":null,"stateCode":null,"address":null,"pincode":null,)"
            R"("phone":null,"email":null,"moreDetails":null,"isActive":true,"hlc":null,"fieldHlcs":"{}"})");
  checks::expectZeroOrOne(db, "firms", {"is_active"});
}

TEST_F(FirmAndGodownTables, FirmCopiedThroughItsPartialRowComesBackEqual) {
  // isActive and fieldHlcs differ on purpose from the column defaults 1 and {}: if the copy
  // dropped either one, the default would come back and the final comparison would fail.
  const Firm firm{.id = "f2", .name = "Branch", .code = std::nullopt, .gstin = "27AAAAA0000A1Z5",
                  .moreDetails = "[]", .isActive = false, .hlc = "h1", .fieldHlcs = "{\"name\":\"h1\"}"};
  const FirmsCompanion companion = FirmsCompanion::of(firm);
  // An empty optional becomes an absent value, so the insert leaves code out and the column,
  // having no default, reads back as NULL, equal to the original.
  EXPECT_FALSE(companion.code.present());
  sql::insert(db, companion);
  EXPECT_EQ(checks::onlyRow<Firm>(db), firm);
}

TEST_F(FirmAndGodownTables, GodownOfOnlyTheRequiredColumnsIsAnActiveGodown) {
  sql::insert(db, GodownsCompanion{.id = std::string("g1"), .name = std::string("Back room")});
  const Godown godown = checks::onlyRow<Godown>(db);
  EXPECT_EQ(godown.kind, "godown");
  EXPECT_TRUE(godown.isActive);
  // Two of these were given and three come from defaults; the nullable columns must stay empty.
  EXPECT_EQ(checks::columnsWithValues(godown), (Lines{"id", "name", "kind", "is_active", "field_hlcs"}));
  checks::expectZeroOrOne(db, "godowns", {"is_active"});
}

}  // namespace
}  // namespace tamvio::data::local
