/*
 * Covers the tables for tax rates, tax components and TDS/TCS rates, from their declared columns
 * to a minimal stored row. The fixture creates the three in a new in-memory database for each
 * test. In the row test each table goes through the same sequence: insert the mandatory fields,
 * map the single row back, look at its defaults, then try values outside 0 and 1 on is_active. The
 * rates are whole numbers in two different scales, so a number from one table cannot be copied
 * into another unchanged.
 */
#include <gtest/gtest.h>

#include "data/local/tables/tax_components_table.h"
#include "data/local/tables/tax_rates_table.h"
#include "data/local/tables/tds_tcs_rates_table.h"
#include "table_checks.h"

namespace tamvio::data::local {
namespace {

using Lines = std::vector<std::string>;

class TaxTables : public ::testing::Test {
protected:
  void SetUp() override {
    db.exec(sql::createTableSql<TaxRate>());
    db.exec(sql::createTableSql<TaxComponent>());
    db.exec(sql::createTableSql<TdsTcsRate>());
  }
  sql::Connection db{":memory:"};
};

TEST_F(TaxTables, StoredColumns) {
  // rate_bp is the scale of this table alone; the other two use rate_milli_pct. parts and
  // supply_kind may both be NULL.
  EXPECT_EQ(checks::tableInfo(db, "tax_rates"), (Lines{
                                                    "id TEXT NOT NULL pk",
                                                    "label TEXT NOT NULL",
                                                    "rate_bp INTEGER NOT NULL",
                                                    "is_active INTEGER NOT NULL DEFAULT 1",
                                                    "parts TEXT",
                                                    "supply_kind TEXT",
                                                    "hlc TEXT",
                                                    "field_hlcs TEXT NOT NULL DEFAULT '{}'",
                                                }));
  EXPECT_EQ(checks::tableInfo(db, "tax_components"), (Lines{
                                                         "id TEXT NOT NULL pk",
                                                         "label TEXT NOT NULL",
                                                         "kind TEXT NOT NULL",
                                                         "rate_milli_pct INTEGER NOT NULL",
                                                         "is_active INTEGER NOT NULL DEFAULT 1",
                                                         "hlc TEXT",
                                                         "field_hlcs TEXT NOT NULL DEFAULT '{}'",
                                                     }));
  // Here kind comes before name, while tax_components puts label before kind. The order matters,
  // because the lists are compared position by position.
  EXPECT_EQ(checks::tableInfo(db, "tds_tcs_rates"), (Lines{
                                                        "id TEXT NOT NULL pk",
                                                        "kind TEXT NOT NULL",
                                                        "name TEXT NOT NULL",
                                                        "rate_milli_pct INTEGER NOT NULL",
                                                        "is_active INTEGER NOT NULL DEFAULT 1",
                                                        "hlc TEXT",
                                                        "field_hlcs TEXT NOT NULL DEFAULT '{}'",
                                                    }));
}

TEST_F(TaxTables, RequiredOnInsert) {
  // None of the rates has a default, so a row cannot be stored without one, whereas is_active may
  // be omitted.
  EXPECT_EQ(checks::requiredOnInsert<TaxRatesCompanion>(db), (Lines{"id", "label", "rateBp"}));
  EXPECT_EQ(checks::requiredOnInsert<TaxComponentsCompanion>(db), (Lines{"id", "label", "kind", "rateMilliPct"}));
  EXPECT_EQ(checks::requiredOnInsert<TdsTcsRatesCompanion>(db), (Lines{"id", "kind", "name", "rateMilliPct"}));
}

TEST_F(TaxTables, RowsOfOnlyTheRequiredColumnsAreActiveWithEmptyClocks) {
  // 500 stands for the 5% in the label, which makes 100 units to one percent.
  sql::insert(db, TaxRatesCompanion{.id = std::string("g1"), .label = std::string("GST 5%"), .rateBp = 500});
  const TaxRate group = checks::onlyRow<TaxRate>(db);
  EXPECT_TRUE(group.isActive);
  EXPECT_EQ(group.fieldHlcs, "{}");
  // hlc, parts and supply_kind are NULL and so missing, leaving 5 of the 8 columns.
  EXPECT_EQ(checks::columnsWithValues(group), (Lines{"id", "label", "rate_bp", "is_active", "field_hlcs"}));
  // Has to come after the insert, as the constraint is tested by updating the row, and after the
  // mapping, as it changes is_active.
  checks::expectZeroOrOne(db, "tax_rates", {"is_active"});

  // 2500 stands for 2.5%, so this scale has 1000 units to one percent. The 5% stored above as 500
  // would be 5000 here.
  sql::insert(db, TaxComponentsCompanion{.id = std::string("c1"), .label = std::string("CGST@2.5%"),
                                         .kind = std::string("cgst"), .rateMilliPct = 2500});
  const TaxComponent component = checks::onlyRow<TaxComponent>(db);
  EXPECT_TRUE(component.isActive);
  EXPECT_EQ(checks::columnsWithValues(component),
            (Lines{"id", "label", "kind", "rate_milli_pct", "is_active", "field_hlcs"}));
  checks::expectZeroOrOne(db, "tax_components", {"is_active"});

  // On the same scale, 1000 is 1%.
  sql::insert(db, TdsTcsRatesCompanion{.id = std::string("t1"), .kind = std::string("tds"),
                                       .name = std::string("194C"), .rateMilliPct = 1000});
  const TdsTcsRate rate = checks::onlyRow<TdsTcsRate>(db);
  EXPECT_TRUE(rate.isActive);
  EXPECT_EQ(checks::columnsWithValues(rate), (Lines{"id", "kind", "name", "rate_milli_pct", "is_active", "field_hlcs"}));
  // The integer flag turns into JSON true, and the unset hlc stays in the output as null, although
  // columnsWithValues leaves it out.
  EXPECT_EQ(sql::toJson(rate).dump(),
            R"({"id":"t1","kind":"tds","name":"194C","rateMilliPct":1000,"isActive":true,"hlc":null,"fieldHlcs":"{}"})");
  checks::expectZeroOrOne(db, "tds_tcs_rates", {"is_active"});
}

}  // namespace
}  // namespace tamvio::data::local
