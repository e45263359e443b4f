/*
 * Pins down the stored form of the repeat bill, service reminder and GST filing tables. The
 * fixture creates all three in a private in-memory database before each test. One test compares
 * the column declarations, one the fields an insert cannot omit, and the last stores a row of just
 * those fields in each table and lists which columns ended up with a value. Field names in camel
 * case belong to the insert side, names with underscores to the SQL side, and both kinds appear in
 * the expectations.
 */
#include <gtest/gtest.h>

#include "data/local/tables/gst_filings_table.h"
#include "data/local/tables/repeat_bills_table.h"
#include "data/local/tables/service_reminders_table.h"
#include "table_checks.h"

namespace tamvio::data::local {
namespace {

using Lines = std::vector<std::string>;

// The tables for parties, invoice lines and devices are not created, so ids such as p1, l1 and d1
// refer to nothing. The inserts below pass only while no foreign key on them is enforced.
class ScheduleTables : public ::testing::Test {
protected:
  void SetUp() override {
    db.exec(sql::createTableSql<RepeatBill>());
    db.exec(sql::createTableSql<ServiceReminder>());
    db.exec(sql::createTableSql<GstFiling>());
  }
  sql::Connection db{":memory:"};
};

TEST_F(ScheduleTables, StoredColumns) {
  // table_info reports types, NOT NULL, defaults and key membership, but no CHECK constraints. The
  // limit on active is therefore tested separately, against a stored row.
  EXPECT_EQ(checks::tableInfo(db, "repeat_bills"), (Lines{
                                                       "id TEXT NOT NULL pk",
                                                       "party_id TEXT NOT NULL",
                                                       "lines TEXT NOT NULL",
                                                       "notes TEXT",
                                                       "frequency TEXT NOT NULL",
                                                       "weekday INTEGER",
                                                       "month_day INTEGER",
                                                       "start_on TEXT NOT NULL",
                                                       "end_on TEXT",
                                                       "active INTEGER NOT NULL DEFAULT 1",
                                                       "maker_device_id TEXT NOT NULL",
                                                       "deleted_at INTEGER",
                                                       "hlc TEXT",
                                                       "field_hlcs TEXT NOT NULL DEFAULT '{}'",
                                                   }));
  // Unlike the other two tables here, this one has no deleted_at column.
  EXPECT_EQ(checks::tableInfo(db, "service_reminders"), (Lines{
                                                            "id TEXT NOT NULL pk",
                                                            "invoice_line_id TEXT NOT NULL",
                                                            "done_on TEXT",
                                                            "snoozed_until TEXT",
                                                            "hlc TEXT",
                                                            "field_hlcs TEXT NOT NULL DEFAULT '{}'",
                                                        }));
  EXPECT_EQ(checks::tableInfo(db, "gst_filings"), (Lines{
                                                      "id TEXT NOT NULL pk",
                                                      "period TEXT NOT NULL",
                                                      "return_type TEXT NOT NULL",
                                                      "filed_on TEXT NOT NULL",
                                                      "arn TEXT",
                                                      "deleted_at INTEGER",
                                                      "hlc TEXT",
                                                      "field_hlcs TEXT NOT NULL DEFAULT '{}'",
                                                  }));
}

TEST_F(ScheduleTables, RequiredOnInsert) {
  // active is NOT NULL but has a default, so it is not demanded. weekday, month_day and end_on may
  // be NULL and are not demanded either.
  EXPECT_EQ(checks::requiredOnInsert<RepeatBillsCompanion>(db),
            (Lines{"id", "partyId", "lines", "frequency", "startOn", "makerDeviceId"}));
  EXPECT_EQ(checks::requiredOnInsert<ServiceRemindersCompanion>(db), (Lines{"id", "invoiceLineId"}));
  EXPECT_EQ(checks::requiredOnInsert<GstFilingsCompanion>(db), (Lines{"id", "period", "returnType", "filedOn"}));
}

TEST_F(ScheduleTables, RowsOfOnlyTheRequiredColumns) {
  // A weekly schedule is accepted here without a weekday, so the table itself does not tie
  // frequency to the day columns. lines is plain text, and [] is enough to satisfy its NOT NULL.
  sql::insert(db, RepeatBillsCompanion{.id = std::string("r1"), .partyId = std::string("p1"),
                                       .lines = std::string("[]"), .frequency = std::string("weekly"),
                                       .startOn = std::string("2025-04-01"), .makerDeviceId = std::string("d1")});
  const RepeatBill schedule = checks::onlyRow<RepeatBill>(db);
  EXPECT_TRUE(schedule.active);
  // Of the 14 columns, notes, weekday, month_day, end_on, deleted_at and hlc stay NULL. The 8 left
  // are the six supplied values plus the defaults of active and field_hlcs, in stored order.
  EXPECT_EQ(checks::columnsWithValues(schedule),
            (Lines{"id", "party_id", "lines", "frequency", "start_on", "active", "maker_device_id", "field_hlcs"}));
  // Comes after the row has been read, because it rewrites active; the last value it sets is 1.
  checks::expectZeroOrOne(db, "repeat_bills", {"active"});

  // done_on, snoozed_until and hlc stay NULL, which leaves 3 of the 6 columns: the two supplied
  // and the defaulted field_hlcs.
  sql::insert(db, ServiceRemindersCompanion{.id = std::string("s1"), .invoiceLineId = std::string("l1")});
  EXPECT_EQ(checks::columnsWithValues(checks::onlyRow<ServiceReminder>(db)),
            (Lines{"id", "invoice_line_id", "field_hlcs"}));

  // period holds a year and month, filedOn a full date, both as text. arn may be missing, so a
  // filing can be stored without one.
  sql::insert(db, GstFilingsCompanion{.id = std::string("g1"), .period = std::string("2025-03"),
                                      .returnType = std::string("gstr1"), .filedOn = std::string("2025-04-11")});
  const GstFiling filing = checks::onlyRow<GstFiling>(db);
  EXPECT_EQ(filing.fieldHlcs, "{}");
  EXPECT_EQ(checks::columnsWithValues(filing), (Lines{"id", "period", "return_type", "filed_on", "field_hlcs"}));
}

}  // namespace
}  // namespace tamvio::data::local
