/*
 * Checks how the three price tables are stored in SQLite and what an insert of nothing but the
 * mandatory fields leaves behind. The fixture creates the tables from their row types, so the
 * generated SQL is compared with column lists written out by hand. The tests go from the declared
 * schema, through the refusal of an empty insert, to a stored row read back as JSON. GoogleTest
 * builds a new fixture, and with it a new in-memory database, for each test, so no test sees rows
 * of another.
 */
#include <gtest/gtest.h>

#include "data/local/tables/party_prices_table.h"
#include "data/local/tables/price_list_prices_table.h"
#include "data/local/tables/price_lists_table.h"
#include "table_checks.h"

namespace tamvio::data::local {
namespace {

using Lines = std::vector<std::string>;

class PriceTables : public ::testing::Test {
protected:
  void SetUp() override {
    db.exec(sql::createTableSql<PriceList>());
    db.exec(sql::createTableSql<PriceListPrice>());
    db.exec(sql::createTableSql<PartyPrice>());
  }
  sql::Connection db{":memory:"};
};

TEST_F(PriceTables, StoredColumns) {
  EXPECT_EQ(checks::tableInfo(db, "price_lists"), (Lines{
                                                      "id TEXT NOT NULL pk",
                                                      "name TEXT NOT NULL",
                                                      "deleted_at INTEGER",
                                                      "hlc TEXT",
                                                      "field_hlcs TEXT NOT NULL DEFAULT '{}'",
                                                  }));
  // price_paise has neither NOT NULL nor a default, so a price row without an amount is valid,
  // while includes_tax falls back to 1.
  EXPECT_EQ(checks::tableInfo(db, "price_list_prices"), (Lines{
                                                            "id TEXT NOT NULL pk",
                                                            "price_list_id TEXT NOT NULL",
                                                            "item_id TEXT NOT NULL",
                                                            "price_paise INTEGER",
                                                            "includes_tax INTEGER NOT NULL DEFAULT 1",
                                                            "hlc TEXT",
                                                            "field_hlcs TEXT NOT NULL DEFAULT '{}'",
                                                        }));
  EXPECT_EQ(checks::tableInfo(db, "party_prices"), (Lines{
                                                       "id TEXT NOT NULL pk",
                                                       "party_id TEXT NOT NULL",
                                                       "item_id TEXT NOT NULL",
                                                       "price_paise INTEGER",
                                                       "includes_tax INTEGER NOT NULL DEFAULT 1",
                                                       "hlc TEXT",
                                                       "field_hlcs TEXT NOT NULL DEFAULT '{}'",
                                                   }));
}

TEST_F(PriceTables, RequiredOnInsert) {
  // The refusal speaks in field names, so price_list_id appears as priceListId. includes_tax and
  // field_hlcs are NOT NULL yet not listed, because their defaults fill them.
  EXPECT_EQ(checks::requiredOnInsert<PriceListsCompanion>(db), (Lines{"id", "name"}));
  EXPECT_EQ(checks::requiredOnInsert<PriceListPricesCompanion>(db), (Lines{"id", "priceListId", "itemId"}));
  EXPECT_EQ(checks::requiredOnInsert<PartyPricesCompanion>(db), (Lines{"id", "partyId", "itemId"}));
}

TEST_F(PriceTables, RowsOfOnlyTheRequiredColumnsAndTheirJson) {
  sql::insert(db, PriceListsCompanion{.id = std::string("l1"), .name = std::string("Wholesale")});
  EXPECT_EQ(sql::toJson(checks::onlyRow<PriceList>(db)).dump(),
            R"({"id":"l1","name":"Wholesale","deletedAt":null,"hlc":null,"fieldHlcs":"{}"})");

  sql::insert(db, PriceListPricesCompanion{.id = std::string("lp1"), .priceListId = std::string("l1"),
                                           .itemId = std::string("i1")});
  // The whole dump is compared, so key order counts too. The stored default 1 comes back as JSON
  // true, and fieldHlcs is a string holding {}, not a nested object.
  EXPECT_EQ(sql::toJson(checks::onlyRow<PriceListPrice>(db)).dump(),
            R"({"id":"lp1","priceListId":"l1","itemId":"i1","pricePaise":null,"includesTax":true,"hlc":null,)"
            R"("fieldHlcs":"{}"})");
  // This overwrites the column, so it follows the JSON comparison. It also needs the row to exist:
  // an UPDATE that matches no row would break no constraint, and the expected errors would not
  // come.
  checks::expectZeroOrOne(db, "price_list_prices", {"includes_tax"});

  sql::insert(db, PartyPricesCompanion{.id = std::string("pp1"), .partyId = std::string("p1"),
                                       .itemId = std::string("i1")});
  EXPECT_EQ(sql::toJson(checks::onlyRow<PartyPrice>(db)).dump(),
            R"({"id":"pp1","partyId":"p1","itemId":"i1","pricePaise":null,"includesTax":true,"hlc":null,)"
            R"("fieldHlcs":"{}"})");
  checks::expectZeroOrOne(db, "party_prices", {"includes_tax"});
}

}  // namespace
}  // namespace tamvio::data::local
