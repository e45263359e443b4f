/*
 * Checks which item columns a bill prints, in what order, and what text its cells, sub-lines and
 * column totals hold. The tests fill an in-memory Bill, give the shop its settings as JSON text
 * where they matter, add lines and then question a BillFacts taken from it. Column lists are
 * compared as one string of keys, so a wrong order fails as surely as a wrong set. A BillFacts
 * keeps what it has worked out, so a new one is taken after settings change. goodsLine works out
 * tax and totals when it makes a line, so fields altered later leave those amounts alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bill_facts_fixture.h"
#include "data/print/bill_facts.h"

namespace tamvio::data::print {
namespace {

using domain::printing::TableColumn;
using testing::Bill;
using testing::chargeLine;
using testing::goodsLine;
using testing::withDetails;

// Adds the separator only once the text is non-empty, so there is no leading space; no columns
// give an empty string.
std::string keysOf(const std::vector<TableColumn>& columns) {
  std::string text;
  for (const TableColumn& column : columns) text += (text.empty() ? "" : " ") + column.key;
  return text;
}

// Item details the shop keeps. A stored column choice is not enough by itself: without "batches" a
// batch column that is switched on still does not print.
const char* const batchesAndSerials = R"({"batches":true,"serials":true,"mrp":true,"description":true})";

// The list depends on the GST mode, the stored choice and what the lines hold. With nothing stored
// an empty batch column drops out, while a stored one prints even when blank. Quantity, unit,
// price and amount print although no stored list here names them.
TEST(BillFactsColumns, PrintedColumnsByShopAndStoredChoice) {
  struct Row {
    const char* label;
    const char* gstMode;
    const char* printSettings;
    bool lineHasBatch;
    const char* printed;
  };
  // Stored order does not place every column: taxable and final_price are stored right after name,
  // yet print between price and amount. The GST mode outranks the stored switch both ways,
  // refusing "on" for the composition shop and "off" for the regular one.
  const std::vector<Row> rows{
      {"GST shop, nothing stored", "regular", "", false, "sno name hsn qty unit price gst_pct gst_amt amount"},
      {"other shop, nothing stored: empty columns drop", "none", "", false, "sno name qty unit price amount"},
      {"a line with a batch brings its column", "none", "", true, "sno name batch qty unit price amount"},
      {"stored with batch on: printed though empty", "none", R"({"columns":[{"key":"name"},{"key":"batch"}]})", false,
       "name batch qty unit price amount"},
      {"stored with GST on: never for a shop without GST", "composition",
       R"({"columns":[{"key":"name"},{"key":"hsn","on":false},{"key":"gst_pct"},{"key":"gst_amt"}]})", false,
       "name qty unit price amount"},
      {"GST shop: GST and HSN columns locked", "regular",
       R"({"columns":[{"key":"name"},{"key":"hsn","on":false},{"key":"gst_pct","on":false},{"key":"gst_amt","on":false}]})",
       false, "name hsn qty unit price gst_pct gst_amt amount"},
      {"stored switches of the columns' own", "none",
       R"({"columns":[{"key":"sno","on":false},{"key":"name"},{"key":"taxable"},{"key":"final_price"}]})", false,
       "name qty unit price taxable final_price amount"},
  };
  for (const Row& row : rows) {
    Bill bill("sale", row.gstMode);
    bill.detail.shop.itemSettings = batchesAndSerials;
    bill.columns(row.printSettings);
    // Has neither an HSN code nor a tax rate, so the HSN and GST columns of the regular shop can
    // come only from its mode.
    auto line = goodsLine("Rice", 2000, 5000, 0);
    if (row.lineHasBatch) line.details = R"({"batch":"B-7"})";
    bill.add(line);
    EXPECT_EQ(keysOf(bill.facts().printColumns()), row.printed) << row.label;
  }
}

// Slots keep their numbers when one is unnamed: Size is third in the shop's list and stays
// field_3, not field_2.
TEST(BillFactsColumns, ColumnsNeedTheirItemSettingAndNamedSlots) {
  Bill bill("sale", "none");
  bill.detail.shop.itemCustomFields =
      R"([{"name":"Colour","on":true,"print":true},{"name":"","on":true,"print":true},{"name":"Size","on":true,"print":true}])";
  bill.detail.shop.itemSettings = R"({"custom_fields":true})";
  bill.columns(R"({"columns":[{"key":"name"},{"key":"batch"},{"key":"field_1"},{"key":"field_2"},{"key":"field_3"}]})");
  bill.add(goodsLine("Shirt", 1000, 50000));
  // batch needs "batches"; slot 2 has no name.
  EXPECT_EQ(keysOf(bill.facts().printColumns()), "name field_1 field_3 qty unit price amount");

  // Both slots are still named and switched on, yet this one item setting takes them away.
  bill.detail.shop.itemSettings = R"({"custom_fields":false})";
  EXPECT_EQ(keysOf(bill.facts().printColumns()), "name qty unit price amount");
}

// Serials and description leave the table whatever the limit; more detail columns then go from the
// right until the rest fits. The regular shop has 18 columns, as its two GST columns are locked
// on. At a limit of 14 it loses serials, description, source_no and brand. With the HSN flag hsn
// is one of the four to go, so brand stays.
TEST(BillFactsColumns, FittingMovesDetailColumnsFromTheRight) {
  // Sixteen printable columns.
  const char* const stored =
      R"({"columns":[{"key":"sno"},{"key":"name"},{"key":"code"},{"key":"hsn"},{"key":"batch"},{"key":"expiry"},)"
      R"({"key":"mfg"},{"key":"model_no"},{"key":"brand"},{"key":"serials"},{"key":"description"},{"key":"source_no"},)"
      R"({"key":"mrp","on":false},{"key":"qty"},{"key":"unit"},{"key":"price"},{"key":"discount_pct","on":false},)"
      R"({"key":"discount","on":false},{"key":"gst_pct","on":false},{"key":"gst_amt","on":false},{"key":"amount"}]})";
  struct Row {
    const char* label;
    const char* gstMode;
    bool hsnFlag;
    // A target rather than a guarantee: once the detail columns are gone nothing else moves, so a
    // limit of 5 still yields a table of 9.
    std::size_t limit;
    const char* table;
    const char* extras;
  };
  const std::vector<Row> rows{
      {"GST shop keeps HSN", "regular", false, 14,
       "sno name code hsn batch expiry mfg model_no qty unit price gst_pct gst_amt amount",
       "brand serials description source_no"},
      {"GST shop with the HSN flag", "regular", true, 14,
       "sno name code batch expiry mfg model_no brand qty unit price gst_pct gst_amt amount",
       "hsn serials description source_no"},
      {"other shop moves HSN for width", "none", false, 10,
       "sno name code hsn batch expiry qty unit price amount", "mfg model_no brand serials description source_no"},
      {"too few detail columns: wider than asked", "regular", false, 5,
       "sno name hsn qty unit price gst_pct gst_amt amount",
       "code batch expiry mfg model_no brand serials description source_no"},
      {"room for all but description and serials", "none", false, 30,
       "sno name code hsn batch expiry mfg model_no brand source_no qty unit price amount", "serials description"},
  };
  for (const Row& row : rows) {
    Bill bill("sale", row.gstMode);
    bill.detail.shop.itemSettings = batchesAndSerials;
    bill.columns(stored);
    bill.add(goodsLine("Phone", 1000, 1000000, 0, "8517"));
    const TableLayout layout = bill.facts().tableLayout(row.hsnFlag, row.limit);
    EXPECT_EQ(keysOf(layout.table), row.table) << row.label;
    // Moved columns keep their column order, not the order of removal, so brand is listed before
    // source_no although columns are taken from the right.
    EXPECT_EQ(keysOf(layout.extras), row.extras) << row.label;
  }
}

// One line feeds all the keys. 24 pieces at 12.50 make 300.00 taxable; 18% adds 54.00 for an
// amount of 354.00, and a 24th of that is the final price, 14.75. The discount of 300 paise on
// 30000 is 1%.
TEST(BillFactsCells, TextsOfEveryColumn) {
  Bill bill("sale", "regular");
  bill.detail.shop.itemCustomFields = R"([{"name":"Colour","on":true,"print":true}])";
  bill.detail.summary.sourceNumber = "DC-0004";
  auto line = goodsLine("Biscuits", 24000, 1250, 1800, "1905");
  // Set after goodsLine worked out the amounts, so the taxable value stays 300.00 and does not
  // fall to 297.00.
  line.discountPaise = 300;
  line.details = R"({"batch":"B-7","expiry_on":"2026-03","mfg_on":"2025-09-01","model_no":"M1",)"
                 R"("description":"Cream","serial_text":"Lot 4","mrp_paise":1500,)"
                 R"("fields":[{"name":"Colour","value":"Red"}]})";
  bill.add(line);
  // These maps are keyed by item id, which goodsLine builds as "item-" plus the name, so the keys
  // must follow the line's name.
  bill.detail.barcodes["item-Biscuits"] = "8901234567890";
  bill.detail.brands["item-Biscuits"] = "Parle";
  // The line's own model number, M1, wins over this one.
  bill.detail.modelNos["item-Biscuits"] = "stored";
  const BillFacts facts = bill.facts();
  const auto& l = facts.detail().lines[0];
  struct Row {
    const char* key;
    const char* text;
  };
  // A slot the shop has not defined and an unknown key both give empty text. Dates shorten to
  // month and year whether or not they carry a day.
  const std::vector<Row> rows{
      {"sno", "3"},           {"name", "Biscuits"},       {"code", "8901234567890"}, {"hsn", "1905"},
      {"batch", "B-7"},       {"expiry", "03/26"},        {"mfg", "09/25"},          {"model_no", "M1"},
      {"brand", "Parle"},     {"serials", "Lot 4"},       {"description", "Cream"},  {"field_1", "Red"},
      {"field_2", ""},        {"source_no", "DC-0004"},   {"mrp", "15.00"},          {"qty", "24"},
      {"unit", "pcs"},        {"price", "12.50"},         {"discount_pct", "1%"},    {"discount", "3.00"},
      {"price_before_tax", "12.50"}, {"taxable", "300.00"}, {"gst_pct", "18%"},      {"gst_amt", "54.00"},
      {"final_price", "14.75"}, {"amount", "354.00"},     {"odd", ""},
  };
  // The last argument is a zero-based row, so 2 prints as 3; it need not be the line's place in
  // the bill.
  for (const Row& row : rows) EXPECT_EQ(facts.cell(row.key, l, 2), row.text) << row.key;
}

TEST(BillFactsCells, EdgesOfTheRules) {
  Bill bill("sale", "none");
  bill.detail.shop.itemSettings = batchesAndSerials;
  // Boxes of 12 shown as pieces.
  auto boxes = withDetails(goodsLine("Soap box", 2000, 48000), R"({"shown_per":12,"shown_unit":"pcs","expiry_on":"26-3"})");
  // The price stays per box although the quantity is shown in pieces: 2 boxes of 12 read as 24
  // pcs, and the price cell has to name its own unit.
  boxes.unit = "box";
  // A quantity of zero leaves nothing to divide by, so the per-piece prices and the discount
  // percentage stay blank.
  auto zero = goodsLine("Free sample", 0, 0);
  zero.taxablePaise = 0;
  auto tenth = goodsLine("Oil", 1000, 100000);
  tenth.discountPaise = 10000;
  auto odd = goodsLine("Ghee", 1000, 100000);
  odd.discountPaise = 12345;
  auto quarter = goodsLine("Gold", 1000, 100000, 25);
  // Two paise of tax on 1000.00 are nowhere near 0.25%, so the expected text proves that the
  // percentage is read from the stored rate of 25 basis points.
  quarter.cgstPaise = 1;
  quarter.sgstPaise = 1;
  auto phone = goodsLine("Phone", 2000, 1000000);
  phone.serials = R"(["490154203237518","356938035643809"])";
  // The order fixes the indexes used below: boxes is 0, zero 1, tenth 2, odd 3, quarter 4 and
  // phone 5.
  bill.add(boxes).add(zero).add(tenth).add(odd).add(quarter).add(phone);
  const BillFacts facts = bill.facts();
  const auto& lines = facts.detail().lines;
  EXPECT_EQ(facts.cell("qty", lines[0], 0), "24");  // the unit has its own column
  EXPECT_EQ(facts.cell("unit", lines[0], 0), "pcs");
  EXPECT_EQ(facts.cell("price", lines[0], 0), "480.00 /box");
  // "26-3" is not a year and month in the stored form, so the cell is blank rather than garbled.
  EXPECT_EQ(facts.cell("expiry", lines[0], 0), "");
  EXPECT_EQ(facts.qty(lines[0]), "24 pcs");
  EXPECT_EQ(BillFacts::sold(lines[0]), (SoldQuantity{24000, "pcs"}));
  EXPECT_EQ(BillFacts::shownPer(lines[0]), 12);
  EXPECT_EQ(facts.cell("price_before_tax", lines[1], 1), "");
  EXPECT_EQ(facts.cell("final_price", lines[1], 1), "");
  EXPECT_EQ(facts.cell("discount_pct", lines[1], 1), "");
  EXPECT_EQ(facts.cell("discount_pct", lines[2], 2), "10%");
  EXPECT_EQ(facts.cell("discount_pct", lines[3], 3), "12.345%");
  EXPECT_EQ(facts.cell("gst_pct", lines[4], 4), "0.25%");
  EXPECT_EQ(facts.cell("gst_pct", lines[3], 3), "");
  EXPECT_EQ(facts.cell("gst_amt", lines[3], 3), "");
  EXPECT_EQ(facts.cell("serials", lines[5], 5), "490154203237518, 356938035643809");
  EXPECT_EQ(BillFacts::serials(lines[4]), std::vector<std::string>{});
  EXPECT_EQ(BillFacts::lineMrp(lines[4]), std::nullopt);

  // With the unit column hidden a roll writes the quantity alone.
  bill.columns(R"({"thermal":{"show":{"unit":false}}})");
  EXPECT_EQ(bill.facts(true).qty(lines[0]), "24 pcs");  // unit is a locked column
}

TEST(BillFactsCells, SubLinesUnderTheItemName) {
  Bill bill("sale", "none");
  bill.detail.shop.itemSettings = R"({"batches":true,"serials":true,"description":true,"custom_fields":true})";
  bill.detail.shop.itemCustomFields = R"([{"name":"Colour","on":true,"print":true}])";
  auto phone = withDetails(goodsLine("Phone", 2000, 1000000),
                           R"({"batch":"B-7","description":"Blue, 128 GB","warranty_months":12,)"
                           R"("fields":[{"name":"Colour","value":"Blue"},{"name":"Box","value":"Sealed"}]})");
  phone.serials = R"(["490154203237518","356938035643809"])";
  auto plain = goodsLine("Cover", 1000, 20000);
  plain.serials = R"(["AB12"])";
  // The charge goes in first to prove that goods() leaves it out: index 0 is still the phone.
  bill.add(chargeLine("Delivery", 5000)).add(phone).add(plain);
  // The third value is a caption of the column's own; "Shade" replaces the slot name Colour in the
  // printed line.
  const std::vector<TableColumn> extras{{"batch", true, std::nullopt}, {"serials", true, std::nullopt},
                                        {"description", true, std::nullopt}, {"field_1", true, "Shade"}};

  bill.columns(R"({"columns":[{"key":"name"},{"key":"field_1"}]})");
  const BillFacts facts = bill.facts();
  // The bill date counts as the first day of the warranty, so 12 months from 09/03/2026 end on
  // 08/03/2027. Box belongs to no slot and prints under its own name, after the columns asked for.
  EXPECT_EQ(facts.extrasFor(facts.goods()[0], 0, extras),
            (std::vector<std::string>{"Batch: B-7", "IMEI 490154203237518, 356938035643809", "Blue, 128 GB",
                                      "Shade: Blue", "Box: Sealed", "Warranty till 08/03/2027"}));
  // Details the line does not have give no sub-line at all, not a label with nothing behind it.
  EXPECT_EQ(facts.extrasFor(facts.goods()[1], 1, extras), (std::vector<std::string>{"S/N AB12"}));

  // Unnamed field values only while some field column is switched on; no
  // warranty line on a quotation.
  bill.columns(R"({"columns":[{"key":"name"},{"key":"field_1","on":false}]})");
  bill.inv().type = "quotation";
  const BillFacts quiet = bill.facts();
  EXPECT_EQ(quiet.extrasFor(quiet.goods()[0], 0, {{"batch", true, std::nullopt}}),
            (std::vector<std::string>{"Batch: B-7"}));

  // The roll's sub-lines: the detail columns switched on, HSN only with the flag.
  Bill roll("sale", "regular");
  roll.detail.shop.itemSettings = R"({"batches":true})";
  // The line below does carry an expiry date, so its absence from the sub-lines is due to this
  // switch.
  roll.columns(R"({"columns":[{"key":"name"},{"key":"hsn"},{"key":"batch"},{"key":"expiry","on":false}]})");
  roll.add(withDetails(goodsLine("Syrup", 1000, 9000, 1200, "3004"), R"({"batch":"S1","expiry_on":"2027-01-31"})"));
  const BillFacts receipt = roll.facts(true);
  // lineExtras picks the columns itself, whereas extrasFor is handed them.
  EXPECT_EQ(receipt.lineExtras(receipt.goods()[0], false), (std::vector<std::string>{"Batch: S1"}));
  EXPECT_EQ(receipt.lineExtras(receipt.goods()[0], true), (std::vector<std::string>{"HSN: 3004", "Batch: S1"}));
}

// Both lines come to 30 pieces, one sold loose and one as 2.5 boxes of 12, and so split alike into
// 2 cases and 6 pieces.
TEST(BillFactsCells, CasesAndEach) {
  Bill bill("sale", "none");
  auto loose = goodsLine("Soap", 30000, 1000);  // 30 pieces
  auto cased = goodsLine("Tea", 2500, 1000);    // 2.5 boxes of 12
  cased.unitSizeMilli = 12000;
  bill.add(loose).add(cased);
  bill.detail.unitSizes["item-Soap"] = 12000;
  bill.detail.unitSizes["item-Tea"] = 12000;
  const BillFacts facts = bill.facts();
  EXPECT_EQ(facts.casesAndEach(facts.goods()[0]), (CasesAndEach{2, 6000}));
  EXPECT_EQ(facts.casesAndEach(facts.goods()[1]), (CasesAndEach{2, 6000}));
  // Without a case size for the item nothing can be split off, and the whole quantity is left as
  // pieces.
  bill.detail.unitSizes.clear();
  EXPECT_EQ(bill.facts().casesAndEach(facts.goods()[0]), (CasesAndEach{0, 30000}));
}

// The amount total is 105.00 + 59.00 from the two goods lines. The GST total also takes in the
// charge, so taxable and GST totals need not add up to the amount total.
TEST(BillFactsCells, ColumnTotalsCoverGoodsButTaxCoversCharges) {
  Bill bill("sale", "regular");
  auto rice = goodsLine("Rice", 2500, 4000, 500, "1006");
  rice.discountPaise = 500;
  bill.add(rice).add(goodsLine("Soap", 1000, 5000, 1800, "3401")).add(chargeLine("Packing", 2000, 1800));
  const BillFacts facts = bill.facts();
  EXPECT_EQ(facts.columnTotal("qty"), "3.5");
  EXPECT_EQ(facts.columnTotal("discount"), "5.00");
  EXPECT_EQ(facts.columnTotal("taxable"), "150.00");
  EXPECT_EQ(facts.columnTotal("amount"), "164.00");
  EXPECT_EQ(facts.columnTotal("gst_amt"), "17.60");  // 5.00 + 9.00 + 3.60 of the charge
  // Adding up unit prices would mean nothing, so the column has no total, which differs from a
  // total of zero.
  EXPECT_EQ(facts.columnTotal("price"), std::nullopt);
  EXPECT_TRUE(facts.gstColumn());
  EXPECT_FALSE(Bill("sale", "none").facts(true).gstColumn());
}

}  // namespace
}  // namespace tamvio::data::print
