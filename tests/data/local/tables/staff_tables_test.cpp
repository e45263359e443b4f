/*
 * Verifies the staff and attendance tables: their stored columns, the fields an insert must
 * supply, and the defaults a minimal staff row receives. Both tables are created from their row
 * types in a fresh in-memory database for each test. The schema test shows the defaults as SQL
 * text, and the row test shows the same defaults arriving as values in the mapped struct.
 */
#include <gtest/gtest.h>

#include "data/local/tables/attendance_table.h"
#include "data/local/tables/staff_table.h"
#include "table_checks.h"

namespace tamvio::data::local {
namespace {

using Lines = std::vector<std::string>;

class StaffTables : public ::testing::Test {
protected:
  void SetUp() override {
    db.exec(sql::createTableSql<StaffMember>());
    db.exec(sql::createTableSql<AttendanceDay>());
  }
  sql::Connection db{":memory:"};
};

TEST_F(StaffTables, StoredColumns) {
  // SQLite reports a default as the SQL literal, so the text default keeps its quotes, 'monthly',
  // while the number 0 has none.
  EXPECT_EQ(checks::tableInfo(db, "staff"), (Lines{
                                                "id TEXT NOT NULL pk",
                                                "name TEXT NOT NULL",
                                                "phone TEXT",
                                                "user_id TEXT",
                                                "pay_type TEXT NOT NULL DEFAULT 'monthly'",
                                                "rate_paise INTEGER NOT NULL DEFAULT 0",
                                                "weekly_off INTEGER",
                                                "weekly_offs TEXT",
                                                "incentive_bp INTEGER",
                                                "joined_on TEXT",
                                                "left_on TEXT",
                                                "deleted_at INTEGER",
                                                "hlc TEXT",
                                                "field_hlcs TEXT NOT NULL DEFAULT '{}'",
                                            }));
  EXPECT_EQ(checks::tableInfo(db, "attendance"), (Lines{
                                                     "id TEXT NOT NULL pk",
                                                     "staff_id TEXT NOT NULL",
                                                     "date TEXT NOT NULL",
                                                     "status TEXT NOT NULL",
                                                     "in_time TEXT",
                                                     "out_time TEXT",
                                                     "hlc TEXT",
                                                     "field_hlcs TEXT NOT NULL DEFAULT '{}'",
                                                 }));
  // pay_type and rate_paise are NOT NULL as well, but their defaults keep them off this list.
  EXPECT_EQ(checks::requiredOnInsert<StaffMembersCompanion>(db), (Lines{"id", "name"}));
  // `status` has no default: a day is never marked without one.
  EXPECT_EQ(checks::requiredOnInsert<AttendanceDaysCompanion>(db), (Lines{"id", "staffId", "date", "status"}));
}

TEST_F(StaffTables, StaffMemberOfOnlyTheRequiredColumnsIsPaidMonthlyAtZero) {
  sql::insert(db, StaffMembersCompanion{.id = std::string("s1"), .name = std::string("Ravi")});
  const StaffMember member = checks::onlyRow<StaffMember>(db);
  // The struct holds the bare word, without the quotes seen in the schema listing.
  EXPECT_EQ(member.payType, "monthly");
  EXPECT_EQ(member.ratePaise, 0);
  EXPECT_EQ(member.fieldHlcs, "{}");
  // A zero is a value, not NULL, so rate_paise is listed although it was never supplied. The other
  // nine of the 14 columns are NULL and drop out.
  EXPECT_EQ(checks::columnsWithValues(member), (Lines{"id", "name", "pay_type", "rate_paise", "field_hlcs"}));
}

}  // namespace
}  // namespace tamvio::data::local
