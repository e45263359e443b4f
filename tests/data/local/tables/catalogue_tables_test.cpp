/*
 * Checks the stored form of parties, items and batches, and what a minimal insert yields in each.
 * The column lists fix the schema; the later tests insert a companion with just the required
 * columns and read the row back as Party, Item or Batche, so the defaults seen are those the table
 * gave. Two views of a row appear: columnsWithValues names just the columns that are not NULL,
 * while toJson shows the NULL ones as well.
 */
#include <gtest/gtest.h>

#include "data/local/tables/batches_table.h"
#include "data/local/tables/items_table.h"
#include "data/local/tables/parties_table.h"
#include "table_checks.h"

namespace tamvio::data::local {
namespace {

using Lines = std::vector<std::string>;

class CatalogueTables : public ::testing::Test {
protected:
  // gtest builds a new fixture, and with it a new in-memory database, for each test, so the tables
  // start out empty and creating them cannot clash with an earlier test.
  void SetUp() override {
    db.exec(sql::createTableSql<Party>());
    db.exec(sql::createTableSql<Item>());
    db.exec(sql::createTableSql<Batche>());
  }
  sql::Connection db{":memory:"};
};

TEST_F(CatalogueTables, StoredColumns) {
  // Beside id and name only type and field_hlcs are NOT NULL, and both have defaults, so a party
  // can be stored with an id and a name alone.
  EXPECT_EQ(checks::tableInfo(db, "parties"), (Lines{
                                                  "id TEXT NOT NULL pk",
                                                  "name TEXT NOT NULL",
                                                  "type TEXT NOT NULL DEFAULT 'customer'",
                                                  "phone TEXT",
                                                  "address TEXT",
                                                  "pincode TEXT",
                                                  "state_code TEXT",
                                                  "gstin TEXT",
                                                  "shipping_address TEXT",
                                                  "gst_address TEXT",
                                                  "category TEXT",
                                                  "credit_limit_paise INTEGER",
                                                  "commission_kind TEXT",
                                                  "commission_value INTEGER",
                                                  "price_list_id TEXT",
                                                  "pan TEXT",
                                                  "tds_rate_id TEXT",
                                                  "deleted_at INTEGER",
                                                  "hlc TEXT",
                                                  "field_hlcs TEXT NOT NULL DEFAULT '{}'",
                                              }));
  // Five flags are NOT NULL with a default, and price_includes_tax is the one whose default is 1.
  // The purchase and wholesale tax flags have neither, so they know a third state, NULL, next to 0
  // and 1. Of the prices only sale_price_paise cannot be NULL; it falls back to 0.
  EXPECT_EQ(checks::tableInfo(db, "items"), (Lines{
                                                "id TEXT NOT NULL pk",
                                                "name TEXT NOT NULL",
                                                "unit TEXT NOT NULL DEFAULT 'pcs'",
                                                "hsn_sac TEXT",
                                                "tax_rate_id TEXT",
                                                "sale_price_paise INTEGER NOT NULL DEFAULT 0",
                                                "track_stock INTEGER NOT NULL DEFAULT 0",
                                                "price_includes_tax INTEGER NOT NULL DEFAULT 1",
                                                "category TEXT",
                                                "barcode TEXT",
                                                "low_stock_milli INTEGER",
                                                "kind TEXT NOT NULL DEFAULT 'product'",
                                                "purchase_price_paise INTEGER",
                                                "purchase_price_includes_tax INTEGER",
                                                "mrp_paise INTEGER",
                                                "sale_mrp_discount_bp INTEGER",
                                                "sale_discount_kind TEXT",
                                                "sale_discount_value INTEGER",
                                                "wholesale_price_paise INTEGER",
                                                "wholesale_mrp_discount_bp INTEGER",
                                                "wholesale_min_qty_milli INTEGER",
                                                "description TEXT",
                                                "location TEXT",
                                                "custom1 TEXT",
                                                "custom2 TEXT",
                                                "custom3 TEXT",
                                                "custom4 TEXT",
                                                "custom5 TEXT",
                                                "custom6 TEXT",
                                                "opening_unit_cost_paise INTEGER",
                                                "base_unit TEXT",
                                                "base_size_milli INTEGER",
                                                "mid_unit TEXT",
                                                "mid_size_milli INTEGER",
                                                "wholesale_price_includes_tax INTEGER",
                                                "track_batches INTEGER NOT NULL DEFAULT 0",
                                                "track_serials INTEGER NOT NULL DEFAULT 0",
                                                "model_no TEXT",
                                                "brand TEXT",
                                                "drug_schedule TEXT",
                                                "warranty_months INTEGER",
                                                "service_days INTEGER",
                                                "returnable INTEGER NOT NULL DEFAULT 0",
                                                "container_item_id TEXT",
                                                "option_1 TEXT",
                                                "option_2 TEXT",
                                                "parent_item_id TEXT",
                                                "variant_1 TEXT",
                                                "variant_2 TEXT",
                                                "deleted_at INTEGER",
                                                "hlc TEXT",
                                                "field_hlcs TEXT NOT NULL DEFAULT '{}'",
                                            }));
  // item_id is NOT NULL and has no default, so a batch cannot be stored without naming its item.
  // field_hlcs is the one column with a default.
  EXPECT_EQ(checks::tableInfo(db, "batches"), (Lines{
                                                  "id TEXT NOT NULL pk",
                                                  "item_id TEXT NOT NULL",
                                                  "number TEXT NOT NULL",
                                                  "expiry_on TEXT",
                                                  "mfg_on TEXT",
                                                  "mrp_paise INTEGER",
                                                  "hlc TEXT",
                                                  "field_hlcs TEXT NOT NULL DEFAULT '{}'",
                                              }));
}

TEST_F(CatalogueTables, RequiredOnInsert) {
  // Required means NOT NULL without a default: items has eleven NOT NULL columns, nine of them
  // with defaults, and two remain.
  EXPECT_EQ(checks::requiredOnInsert<PartiesCompanion>(db), (Lines{"id", "name"}));
  EXPECT_EQ(checks::requiredOnInsert<ItemsCompanion>(db), (Lines{"id", "name"}));
  // The names are those of the C++ fields, hence itemId where the stored column is item_id.
  EXPECT_EQ(checks::requiredOnInsert<BatchesCompanion>(db), (Lines{"id", "itemId", "number"}));
}

TEST_F(CatalogueTables, PartyOfOnlyTheRequiredColumnsIsACustomer) {
  // No type is given, so the customer read back comes from the column default and not from the
  // caller.
  sql::insert(db, PartiesCompanion{.id = std::string("p1"), .name = std::string("Asha")});
  const Party party = checks::onlyRow<Party>(db);
  EXPECT_EQ(party.type, "customer");
  EXPECT_EQ(party.fieldHlcs, "{}");
  // These four are the NOT NULL columns of parties; the other sixteen, hlc among them, stay NULL.
  EXPECT_EQ(checks::columnsWithValues(party), (Lines{"id", "name", "type", "field_hlcs"}));
}

TEST_F(CatalogueTables, ItemOfOnlyTheRequiredColumnsTakesTheDefaults) {
  // The constraint checks at the end of the test update this row, so it has to stay in the table
  // until then.
  sql::insert(db, ItemsCompanion{.id = std::string("i1"), .name = std::string("Soap")});
  const Item item = checks::onlyRow<Item>(db);
  EXPECT_EQ(item.unit, "pcs");
  EXPECT_EQ(item.kind, "product");
  // This 0 is the column default, so an item stored without a price cannot be told from one priced
  // at 0.
  EXPECT_EQ(item.salePricePaise, 0);
  // The one flag that starts as true: a sale price counts as including tax unless the insert says
  // otherwise.
  EXPECT_TRUE(item.priceIncludesTax);
  EXPECT_FALSE(item.trackStock);
  EXPECT_FALSE(item.trackBatches);
  EXPECT_FALSE(item.trackSerials);
  EXPECT_FALSE(item.returnable);
  EXPECT_EQ(item.fieldHlcs, "{}");
  // NULL in every other column: hlc and barcode left out of the column map, field_hlcs always in it.
  EXPECT_EQ(checks::columnsWithValues(item),
            (Lines{"id", "name", "unit", "sale_price_paise", "track_stock", "price_includes_tax", "kind",
                   "track_batches", "track_serials", "returnable", "field_hlcs"}));

  // Names all seven flag columns, the two nullable ones too; how each takes NULL is tested apart
  // below.
  checks::expectZeroOrOne(db, "items",
                          {"track_stock", "price_includes_tax", "purchase_price_includes_tax",
                           "wholesale_price_includes_tax", "track_batches", "track_serials", "returnable"});
  // Of the boolean columns only these two take NULL.
  EXPECT_NO_THROW(db.exec("UPDATE items SET purchase_price_includes_tax = NULL, wholesale_price_includes_tax = NULL"));
  // These updates have no WHERE and rely on the item stored above: on an empty table they would
  // touch no row, and no constraint could fail.
  for (const char* column : {"track_stock", "price_includes_tax", "track_batches", "track_serials", "returnable"}) {
    SCOPED_TRACE(column);
    // A default steps in only for a column left out of an insert. An explicit NULL gets no such
    // help, so NOT NULL makes the statement fail.
    EXPECT_THROW(db.exec(std::string("UPDATE items SET ") + column + " = NULL"), sql::SqlError);
  }
}

TEST_F(CatalogueTables, BatchWithoutDatesShowsThemAsNull) {
  // No item i1 is stored in this test, and the batch goes in without it.
  sql::insert(db, BatchesCompanion{.id = std::string("b1"), .itemId = std::string("i1"), .number = std::string("B 12")});
  // Comparing the text fixes the order of the fields as well as their values. The keys are C++
  // field names, such as expiryOn for expiry_on, and a column without a value is written as null
  // instead of being dropped.
  EXPECT_EQ(sql::toJson(checks::onlyRow<Batche>(db)).dump(),
            R"({"id":"b1","itemId":"i1","number":"B 12","expiryOn":null,"mfgOn":null,"mrpPaise":null,)"
            R"("hlc":null,"fieldHlcs":"{}"})");
}

}  // namespace
}  // namespace tamvio::data::local
