/*
 * Runs ImportRules::check on product sheets and checks the values, problems, notes and ids of the
 * returned rows. checkProducts builds the sheet from cells given by field key, so a test names
 * just the cells it needs. Single cells come first, then units, batches and serials, then links
 * between rows: a later row can add batches or serials to an earlier one, and names, barcodes and
 * serials are compared across the sheet, so row order matters. Money is expected in paise and
 * quantities in thousandths of the stock unit.
 */
#include <gtest/gtest.h>

#include <map>

#include "domain/import/import_rules.h"

namespace tamvio::domain::import {
namespace {

using Problems = std::vector<ImportProblem>;
using Cells = std::map<std::string, std::string>;  // field key -> cell

// A sheet with a column for every product field, rows given by field key.
std::vector<ImportRow> checkProducts(const std::vector<Cells>& data, const ImportContext& context = {}) {
  // The map is built from the field keys themselves, not through matchHeaders, so header spelling
  // plays no part in these tests.
  ColumnMap columns;
  std::vector<std::string> header;
  for (const ImportField& field : ImportFields::of(ImportKind::products)) {
    // The header size before the next line is the index of the column about to be added; swapping
    // the two lines would shift each index by one.
    columns.emplace(static_cast<int>(header.size()), std::string(field.key));
    header.emplace_back(field.key);
  }
  SheetRows rows{header};
  for (const Cells& cells : data) {
    std::vector<std::string> row(header.size());
    for (const auto& [index, key] : columns) {
      // Cells not given stay empty. A key that is no product field is dropped silently, so a
      // misspelt key in a test acts like an empty cell.
      if (const auto found = cells.find(key); found != cells.end()) row[static_cast<std::size_t>(index)] = found->second;
    }
    rows.push_back(std::move(row));
  }
  return ImportRules::check(ImportKind::products, rows, columns, context);
}

TEST(ImportProducts, ACleanRowHasTheRepositoryValues) {
  ImportContext context;
  // Rates are keyed in hundredths of a percent, so the cell "18%" is looked up as 1800.
  context.taxRateIds = {{1800, "gst-18"}};
  const auto rows = checkProducts({{{"name", "Tea  Gold"},
                                    {"unit", "KG"},
                                    {"sale_price", "₹ 0.285"},
                                    {"with_tax", "excl"},
                                    {"gst", "18%"},
                                    {"hsn", "0902"},
                                    {"barcode", "8901234567890"},
                                    {"mrp", "1,200"},
                                    {"purchase_price", "700.5"},
                                    {"stock", "2.5"},
                                    {"low_stock", "1"}}},
                                  context);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(rows[0].problems.empty());
  // A price of 0.285 rupees is 28.5 paise and rounds up to 29; 700.5 becomes 70050 paise and a
  // stock of 2.5 becomes 2500 thousandths. The HSN code stays text, which keeps its leading zero.
  EXPECT_EQ(rows[0].values.dump(),
            R"({"name":"Tea Gold","unit":"kg","sale_price_paise":29,"price_includes_tax":false,)"
            R"("tax_rate_id":"gst-18","hsn_sac":"0902","barcode":"8901234567890","category":null,"brand":null,)"
            R"("mrp_paise":120000,"purchase_price_paise":70050,"opening_stock_milli":2500,"low_stock_milli":1000,)"
            R"("description":null})");
}

TEST(ImportProducts, DefaultsGstAndCostPrices) {
  ImportContext noCost;
  noCost.canSetCost = false;
  const auto rows = checkProducts({{{"name", "A"}, {"purchase_price", "5"}}, {{"name", "B"}, {"gst", "28"}}}, noCost);
  EXPECT_EQ(rows[0].values["unit"], "pcs");
  EXPECT_EQ(rows[0].values["sale_price_paise"], 0);
  EXPECT_EQ(rows[0].values["price_includes_tax"], true);
  // An empty GST cell leaves tax_rate_id out, while a rate the context does not list, 28 here,
  // gives null and unknownGst.
  EXPECT_FALSE(rows[0].values.contains("tax_rate_id"));
  // With canSetCost off, the filled purchase price does not reach the values.
  EXPECT_FALSE(rows[0].values.contains("purchase_price_paise"));
  EXPECT_EQ(rows[1].problems, Problems{ImportProblem::unknownGst});
  EXPECT_TRUE(rows[1].values["tax_rate_id"].is_null());
}

TEST(ImportProducts, UnitsAndRates) {
  struct Case {
    const char* label;
    Cells cells;
    std::string values;  // the unit keys and stock of the values
    Problems problems;
  };
  // Joins just the keys that are present, so an absent key and a null one look different:
  // opening_stock_milli=null is printed, a missing base_unit is not. The order is that of this
  // list.
  const auto unitValues = [](const ImportRow& row) {
    std::string out;
    for (const char* key : {"unit", "base_unit", "base_size_milli", "mid_unit", "mid_size_milli", "opening_stock_milli"}) {
      if (row.values.contains(key)) out += std::string(key) + "=" + row.values[key].dump() + " ";
    }
    return out;
  };
  // The smallest unit becomes the stock unit, and sizes count it in thousandths. A box of 12 pcs
  // has size 12000, and 5 boxes are 60 pcs, 60000. With 12 packs of 10 strips, a box is 120
  // strips, 120000, and half a box is 60 strips, 60000. A missing or refused rate leaves out the
  // larger units, even when just the third unit lacks one.
  const std::vector<Case> cases{
      {"two units",
       {{"unit", "Box"}, {"secondary_unit", "Pcs"}, {"secondary_rate", "12"}, {"stock", "5"}},
       R"(unit="pcs" base_unit="box" base_size_milli=12000 opening_stock_milli=60000 )",
       {}},
      {"three units",
       {{"base_unit", "box"}, {"secondary_unit", "pack"}, {"secondary_rate", "12"}, {"granular_unit", "strip"},
        {"granular_rate", "10"}, {"stock", "0.5"}},
       R"(unit="strip" base_unit="box" base_size_milli=120000 mid_unit="pack" mid_size_milli=10000 opening_stock_milli=60000 )",
       {}},
      {"base unit cell alone names the stock unit", {{"unit", "pcs"}, {"base_unit", "Dozen"}}, R"(unit="dozen" opening_stock_milli=null )", {}},
      {"third unit without a second is ignored", {{"granular_unit", "strip"}, {"granular_rate", "10"}}, R"(unit="pcs" opening_stock_milli=null )", {}},
      {"rate of one", {{"secondary_unit", "pcs"}, {"secondary_rate", "1"}}, R"(unit="pcs" opening_stock_milli=null )",
       {ImportProblem::badRate}},
      {"unit without rate", {{"secondary_unit", "pcs"}}, R"(unit="pcs" opening_stock_milli=null )",
       {ImportProblem::unitWithoutRate}},
      {"unreadable rate", {{"secondary_unit", "pcs"}, {"secondary_rate", "twelve"}}, R"(unit="pcs" opening_stock_milli=null )",
       {ImportProblem::badNumber, ImportProblem::unitWithoutRate}},
      {"third unit without rate", {{"secondary_unit", "pack"}, {"secondary_rate", "12"}, {"granular_unit", "strip"}},
       R"(unit="pcs" opening_stock_milli=null )", {ImportProblem::unitWithoutRate}},
      {"a stock too large for its units is a bad number, not a failure",
       {{"secondary_unit", "pcs"}, {"secondary_rate", "1000000000"}, {"stock", "1000000000"}},
       R"(unit="pcs" base_unit="pcs" base_size_milli=1000000000000 opening_stock_milli=null )", {ImportProblem::badNumber}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Cells cells = c.cells;
    // Each case needs a name, as a row without one would report noName too.
    cells["name"] = "Item";
    const auto rows = checkProducts({cells});
    // In the last case 1000000000 units of 1000000000 pieces come to 10^21 thousandths, more than
    // 64 bits hold, so the stock is null while the units are kept.
    EXPECT_EQ(unitValues(rows[0]), c.values);
    EXPECT_EQ(rows[0].problems, c.problems);
  }
}

TEST(ImportProducts, BatchesAndSerialsAgainstTheStockFigure) {
  struct Case {
    const char* label;
    Cells cells;
    Problems problems;
  };
  // A batch takes its quantity from batch_stock, so a stock figure beside it is refused. Serials
  // bring their own count, which a stock figure must equal: three serials pass with 3 and fail
  // with 2. Commas, semicolons and line breaks separate serials. 31/04/2027 is refused because
  // April has 30 days.
  const std::vector<Case> cases{
      {"batch with a stock figure", {{"batch", "B1"}, {"stock", "5"}}, {ImportProblem::stockAndSerials}},
      {"batch with its own quantity", {{"batch", "B1"}, {"batch_stock", "5"}}, {}},
      {"three serials, stock 3", {{"serials", "S1, S2; S3"}, {"stock", "3"}}, {}},
      {"three serials, stock 2", {{"serials", "S1\nS2\nS3"}, {"stock", "2"}}, {ImportProblem::stockAndSerials}},
      {"three serials, no stock", {{"serials", "S1,S2,S3"}}, {}},
      {"batch and serials", {{"batch", "B1"}, {"serials", "S1"}}, {ImportProblem::batchesAndSerials}},
      {"bad expiry", {{"batch", "B1"}, {"expiry", "31/04/2027"}}, {ImportProblem::badExpiry}},
      {"serial of 40 characters", {{"serials", std::string(40, 'X')}}, {}},
      {"serial of 41 characters", {{"serials", std::string(41, 'X')}}, {ImportProblem::serialTooLong}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Cells cells = c.cells;
    cells["name"] = "Item";
    EXPECT_EQ(checkProducts({cells})[0].problems, c.problems);
  }
}

TEST(ImportProducts, BatchValuesCountBaseUnits) {
  const auto rows = checkProducts({{{"name", "Syrup"},
                                    {"unit", "box"},
                                    {"secondary_unit", "bottle"},
                                    {"secondary_rate", "10"},
                                    {"batch", " B-7 "},
                                    {"expiry", "03/27"},
                                    {"batch_mrp", "Rs 55.5"},
                                    {"batch_stock", "2"}}});
  EXPECT_TRUE(rows[0].problems.empty());
  EXPECT_EQ(rows[0].values["track_batches"], true);
  // The typed quantity counts boxes: 2 boxes of 10 bottles are 20 bottles, 20000 thousandths. The
  // MRP is not divided by the rate, so 55.5 gives 5550 paise. An expiry of "03/27" means the last
  // day of that month.
  EXPECT_EQ(rows[0].values["opening_batches"].dump(),
            R"([{"number":"B-7","expiry_on":"2027-03-31","mrp_paise":5550,"qty_milli":20000}])");
}

TEST(ImportProducts, ASerialTwiceInTheSheetAndATooLongOneHaveTheirOwnProblems) {
  const std::string tooLong(41, 'Z');
  const auto rows = checkProducts({{{"name", "Phone A"}, {"serials", "s-1, " + tooLong}},
                                   {{"name", "Phone B"}, {"serials", "S-1"}},
                                   {{"name", "Phone C"}, {"serials", tooLong}}});
  EXPECT_EQ(rows[0].problems, Problems{ImportProblem::serialTooLong});
  EXPECT_EQ(rows[0].badFields, std::set<std::string>{"serials"});
  // Both serials stay in the values despite the problem, and "s-1" is put in upper case, which is
  // why "S-1" in the next row counts as a repeat.
  EXPECT_EQ(rows[0].values["opening_serials"].dump(), R"(["S-1",")" + tooLong + R"("])");
  EXPECT_EQ(rows[1].problems, Problems{ImportProblem::serialTwice});
  EXPECT_EQ(rows[2].problems, Problems{ImportProblem::serialTooLong});  // not remembered, so not twice
}

TEST(ImportProducts, ContinuationRowsAddBatchesToTheFirstRow) {
  const auto rows = checkProducts({{{"name", "Cough Syrup"}, {"batch", "B1"}, {"batch_stock", "4"}},
                                   {{"name", "Other"}},
                                   {{"name", "COUGH  SYRUP"}, {"batch", "B2"}, {"expiry", "2027-03-31"}}});
  ASSERT_EQ(rows.size(), 3u);
  // partOfLine holds the sheet line of the first row with that name, 2 for the first data row,
  // even with another product in between.
  EXPECT_EQ(rows[2].partOfLine, 2);
  // A continuation row keeps just the name, spelt as in the first row; its batch moves there.
  EXPECT_EQ(rows[2].values.dump(), R"({"name":"Cough Syrup"})");
  EXPECT_TRUE(rows[2].problems.empty());
  // B2 has no batch_stock cell, so its quantity is 0, whereas B1's missing expiry leaves the key
  // out.
  EXPECT_EQ(rows[0].values["opening_batches"].dump(),
            R"([{"number":"B1","qty_milli":4000},{"number":"B2","expiry_on":"2027-03-31","qty_milli":0}])");

  const auto later = checkProducts({{{"name", "Drops"}}, {{"name", "drops"}, {"batch", "L9"}, {"batch_stock", "1"}}});
  // The first row has no batch of its own; the continuation row turns batch tracking on for it.
  EXPECT_EQ(later[0].values["track_batches"], true);
  EXPECT_EQ(later[0].values["opening_batches"].dump(), R"([{"number":"L9","qty_milli":1000}])");
  EXPECT_EQ(later[1].partOfLine, 2);
  EXPECT_TRUE(later[1].problems.empty());
}

TEST(ImportProducts, ContinuationRowsAddSerialsAndPassTheirFaultsOn) {
  const auto rows = checkProducts({{{"name", "Phone"}, {"serials", "490154203237518"}, {"stock", "1"}},
                                   {{"name", "Phone"}, {"serials", "490154203237517, 490154203237518"}},
                                   {{"name", "Phone"}, {"batch", "B1"}}});
  EXPECT_EQ(rows[0].values["opening_serials"].dump(), R"(["490154203237518","490154203237517","490154203237518"])");
  // The last digit of an IMEI is a Luhn check digit: the sum for 490154203237518 is 60, a multiple
  // of ten, and ending in 7 it is 59. The note lands on the first row, where the serials are
  // collected.
  EXPECT_EQ(rows[0].badImeis, std::vector<std::string>{"490154203237517"});
  EXPECT_EQ(rows[0].notes, std::vector<ImportNote>{ImportNote::badImei});
  EXPECT_EQ(rows[1].problems, Problems{ImportProblem::serialTwice});
  EXPECT_EQ(rows[2].problems, Problems{ImportProblem::batchesAndSerials});
  EXPECT_EQ(rows[2].badFields, std::set<std::string>{"batch"});
  // Faults of continuation rows stay on those rows and are also listed on the first one, in row
  // order, so the product as a whole shows them.
  EXPECT_EQ(rows[0].problems, (Problems{ImportProblem::serialTwice, ImportProblem::batchesAndSerials}));
}

TEST(ImportProducts, ASecondRowWithoutBatchOrSerialsIsTheSameNameTwice) {
  const auto rows = checkProducts({{{"name", "Soap"}}, {{"name", "soap"}, {"stock", "3"}}});
  // A stock figure alone does not make a continuation; that takes a batch or serials.
  EXPECT_EQ(rows[1].problems, Problems{ImportProblem::nameTwice});
  EXPECT_EQ(rows[1].partOfLine, std::nullopt);
}

TEST(ImportProducts, BadImeiNoteOnTheRowItself) {
  const auto rows = checkProducts({{{"name", "Phone"}, {"serials", "490154203237517 , 490154203237518"}}});
  // A wrong IMEI is a note and not a problem, so the row itself still counts as free of problems.
  EXPECT_TRUE(rows[0].problems.empty());
  EXPECT_EQ(rows[0].notes, std::vector<ImportNote>{ImportNote::badImei});
  EXPECT_EQ(rows[0].badImeis, std::vector<std::string>{"490154203237517"});
}

TEST(ImportProducts, BarcodesMatchOrClash) {
  ImportContext context;
  context.idsByName = {{"sugar", "item-sugar"}};
  // item-tea has no entry by name, so barcode 111 is the one way to find it.
  context.idsByCode = {{"111", "item-tea"}, {"222", "item-sugar"}};
  const auto rows = checkProducts({{{"name", "Tea Premium"}, {"barcode", "111"}, {"batch", "B1"}},
                                   {{"name", "Sugar"}, {"barcode", "111"}},
                                   {{"name", "Salt"}, {"barcode", "333"}},
                                   {{"name", "Sugar Loose"}, {"barcode", "333"}}},
                                  context);
  EXPECT_EQ(rows[0].existingId, "item-tea");
  // The item was found by barcode and exists already, so the batch given with it brings this note.
  EXPECT_EQ(rows[0].notes, std::vector<ImportNote>{ImportNote::existingStockLeftOut});
  EXPECT_EQ(rows[1].existingId, "item-sugar");
  // The name match wins over the barcode. 111 belongs to item-tea as well, but row one has used it
  // in this sheet, so barcodeTwice is reported and not barcodeTaken.
  EXPECT_EQ(rows[1].problems, Problems{ImportProblem::barcodeTwice});
  EXPECT_EQ(rows[3].problems, Problems{ImportProblem::barcodeTwice});

  const auto taken = checkProducts({{{"name", "Sugar"}, {"barcode", "111"}}}, context);
  EXPECT_EQ(taken[0].existingId, "item-sugar");
  // Without the earlier row, the same cells give barcodeTaken, as 111 belongs to another item.
  // Barcode 222 is Sugar's own and raises nothing.
  EXPECT_EQ(taken[0].problems, Problems{ImportProblem::barcodeTaken});
  EXPECT_EQ(taken[0].badFields, std::set<std::string>{"barcode"});
  const auto own = checkProducts({{{"name", "Sugar"}, {"barcode", "222"}}}, context);
  EXPECT_TRUE(own[0].problems.empty());
}

TEST(ImportProducts, VariantRows) {
  const auto rows = checkProducts({{{"variant_of", "Shirt"}, {"size", "M"}, {"colour", "Red"}},
                                   {{"name", "Shirt Blue"}, {"variant_of", "Shirt"}, {"colour", "Blue"}},
                                   {{"name", "shirt"}, {"variant_of", "Shirt"}, {"size", "L"}},
                                   {{"variant_of", "Shirt"}}});
  // A variant without a name gets one from its parent and its options, joined by " / ".
  EXPECT_EQ(rows[0].values["name"], "Shirt M / Red");
  EXPECT_EQ(rows[0].values["_variant_of"], "Shirt");
  EXPECT_EQ(rows[0].values["variant_1"], "M");
  EXPECT_EQ(rows[0].values["variant_2"], "Red");
  EXPECT_TRUE(rows[0].problems.empty());
  EXPECT_EQ(rows[1].values["name"], "Shirt Blue");
  // Size is variant_1 and colour variant_2; a missing size is null and does not move the colour
  // up.
  EXPECT_TRUE(rows[1].values["variant_1"].is_null());
  // The name equals variant_of apart from case, so the row is not linked to itself.
  EXPECT_FALSE(rows[2].values.contains("_variant_of"));  // the parent itself
  // With no name, size or colour there is nothing to tell the variant from its parent, so no name
  // is made up.
  EXPECT_EQ(rows[3].problems, Problems{ImportProblem::noName});
}

}  // namespace
}  // namespace tamvio::domain::import
