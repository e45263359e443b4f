/*
 * Checks the business table and its two C++ forms: BusinessData for a whole row, and
 * BusinessCompanion for a row whose columns may be absent. The fixture creates the table in a new
 * in-memory database for each test, so no test sees another's row. An absent column falls to the
 * table's default on insert and to the old value in copyWith, and the tests follow both uses.
 */
#include <gtest/gtest.h>

#include "data/local/tables/business_table.h"
#include "table_checks.h"

namespace tamvio::data::local {
namespace {

using Lines = std::vector<std::string>;
using Text = std::optional<std::string>;

class BusinessTable : public ::testing::Test {
protected:
  void SetUp() override { db.exec(sql::createTableSql<BusinessData>()); }
  // Gives just the two columns that have no default. The id is b1 every time, so a second insert
  // meets the primary key of the first.
  static BusinessCompanion startUp(const std::string& name) {
    return BusinessCompanion{.id = std::string("b1"), .name = name};
  }
  sql::Connection db{":memory:"};
};

TEST_F(BusinessTable, StoredColumns) {
  // The list is compared whole, so the order, type, NOT NULL and default of every column count; a
  // column added or moved in the table has to be changed here too.
  EXPECT_EQ(checks::tableInfo(db, "business"), (Lines{
                                                   "id TEXT NOT NULL pk",
                                                   "name TEXT NOT NULL",
                                                   "legal_name TEXT",
                                                   "phone TEXT",
                                                   "address TEXT",
                                                   "pincode TEXT",
                                                   "state_code TEXT",
                                                   "gstin TEXT",
                                                   "gst_mode TEXT NOT NULL DEFAULT 'none'",
                                                   "multi_firm INTEGER NOT NULL DEFAULT 0",
                                                   "multi_godown INTEGER NOT NULL DEFAULT 0",
                                                   "upi_id TEXT",
                                                   "bill_terms TEXT",
                                                   "payment_terms_days INTEGER",
                                                   "batch_warning_days INTEGER",
                                                   "item_settings TEXT",
                                                   "item_custom_fields TEXT",
                                                   "custom_units TEXT",
                                                   "unit_conversions TEXT",
                                                   "print_settings TEXT",
                                                   "email TEXT",
                                                   "tagline TEXT",
                                                   "bank_name TEXT",
                                                   "bank_account TEXT",
                                                   "bank_ifsc TEXT",
                                                   "logo TEXT",
                                                   "signature TEXT",
                                                   "more_details TEXT",
                                                   "tax_settings TEXT",
                                                   "transaction_settings TEXT",
                                                   "bill_fields TEXT",
                                                   "loyalty_settings TEXT",
                                                   "books_closed_until TEXT",
                                                   "hlc TEXT",
                                                   "field_hlcs TEXT NOT NULL DEFAULT '{}'",
                                               }));
  // Of the six NOT NULL columns, gst_mode, multi_firm, multi_godown and field_hlcs have defaults,
  // which leaves these two to the caller.
  EXPECT_EQ(checks::requiredOnInsert<BusinessCompanion>(db), (Lines{"id", "name"}));
}

TEST_F(BusinessTable, StartUpRowTakesTheDefaultsAndIsNotReplacedByASecondStartUp) {
  // The same insert serves an empty table and one that already has the row: here it writes, below
  // it is passed over.
  sql::insert(db, startUp("Shop"), sql::OnConflict::Ignore);
  const BusinessData first = checks::onlyRow<BusinessData>(db);
  EXPECT_EQ(first.gstMode, "none");
  EXPECT_FALSE(first.multiFirm);
  EXPECT_FALSE(first.multiGodown);
  EXPECT_EQ(first.fieldHlcs, "{}");
  EXPECT_EQ(checks::columnsWithValues(first),
            (Lines{"id", "name", "gst_mode", "multi_firm", "multi_godown", "field_hlcs"}));  // NULL elsewhere, hlc too

  // Gives the row values that a start-up insert lacks, so a replace in place of the ignore would
  // show as a lost phone and hlc.
  db.exec("UPDATE business SET hlc = 'h1', field_hlcs = '{\"phone\":\"h1\"}', phone = '99'");
  // The result 0 tells that no row was written; the name stays Shop although the companion says
  // Renamed.
  EXPECT_EQ(sql::insert(db, startUp("Renamed"), sql::OnConflict::Ignore), 0);
  const BusinessData again = checks::onlyRow<BusinessData>(db);
  EXPECT_EQ(again.name, "Shop");
  EXPECT_EQ(again.phone, "99");
  EXPECT_EQ(again.hlc, "h1");

  checks::expectZeroOrOne(db, "business", {"multi_firm", "multi_godown"});
}

TEST_F(BusinessTable, PartialRowOfARowInsertsTheSameRow) {
  sql::insert(db, startUp("Shop"));
  // multi_firm is moved off its default of 0, so a companion that dropped it would bring back a
  // different row.
  db.exec("UPDATE business SET legal_name = 'Shop Pvt Ltd', multi_firm = 1, print_settings = '{\"copies\":2}', "
          "books_closed_until = '2025-03-31', hlc = 'h2'");
  const BusinessData row = checks::onlyRow<BusinessData>(db);
  // Turning NULL into absent loses nothing here, because no nullable column of this table has a
  // default: left out of the insert, it becomes NULL again.
  const BusinessCompanion companion = BusinessCompanion::of(row);
  EXPECT_FALSE(companion.paymentTermsDays.present());  // NULL becomes absent
  EXPECT_TRUE(companion.multiFirm.present());
  // The old row has to go first, as the companion carries the same primary key.
  db.exec("DELETE FROM business");
  sql::insert(db, companion);
  EXPECT_EQ(checks::onlyRow<BusinessData>(db), row);
}

TEST(BusinessCopy, ReplacesOnlyTheGivenColumns) {
  // The row mixes set and null columns, so the copies below can show a value cleared, replaced,
  // filled in and kept.
  const BusinessData row{.id = "b1", .name = "Shop", .legalName = "Shop Pvt Ltd", .phone = "99",
                         .gstin = "27AAAAA0000A1Z5", .gstMode = "regular", .upiId = std::nullopt,
                         .billTerms = "No returns", .moreDetails = "[]", .hlc = "h1", .fieldHlcs = "{}"};

  // Nothing given: an equal copy.
  EXPECT_EQ(copyWith(row, {}), row);

  // A present null clears; a present value replaces; absent keeps.
  const BusinessData firmShop = copyWith(row, {.name = std::string("Branch"),
                                               .legalName = Text(),
                                               .phone = Text("88"),
                                               .upiId = Text("shop@upi")});
  // Built from row, so every column not changed here must have been kept, billTerms and gstin
  // among them.
  BusinessData expected = row;
  expected.name = "Branch";
  expected.legalName.reset();
  expected.phone = "88";
  expected.upiId = "shop@upi";
  EXPECT_EQ(firmShop, expected);
  EXPECT_EQ(row.legalName, "Shop Pvt Ltd");  // the original stays

  const BusinessData unregistered = copyWith(row, {.gstMode = std::string("none"), .gstin = Text()});
  EXPECT_EQ(unregistered.gstMode, "none");
  EXPECT_FALSE(unregistered.gstin.has_value());
  // Each copy starts from row and not from the copy before it: in firmShop this name was cleared.
  EXPECT_EQ(unregistered.legalName, "Shop Pvt Ltd");
  EXPECT_EQ(unregistered.billTerms, "No returns");
}

}  // namespace
}  // namespace tamvio::data::local
