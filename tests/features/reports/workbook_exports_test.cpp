// The workbook exports over small businesses written straight into the
// tables: each sheet rendered as compact text (B bold, M money, N number,
// T text) and compared whole, and the register rules over tables of cases.
#include <gtest/gtest.h>

#include <cstdio>

#include "../../data/repositories/report_business.h"
#include "outside_readers.h"
#include "features/reports/report_defs.h"
#include "features/reports/workbook_cells_internal.h"
#include "features/reports/workbook_exports.h"

namespace tamvio::features::reports {
namespace {

using data::exporting::XlsxCell;
using data::exporting::XlsxNumber;
using data::exporting::XlsxSheet;
using data::exporting::XlsxText;
using data::repositories::SaleTransaction;
using data::repositories::testing::ReportBusiness;

// Fills the tables of a small business with SQL, builds the GST, sales, purchase and item
// workbooks from it and compares their sheets as text. Each fixture test starts with a new
// business holding the catalogue; doc, line, payment and party add rows, and build fills in the
// default period and runs an export. cellText and rowsText then flatten a sheet into lines.
// Amounts go in as paise and come out as rupees, so 100000 reads M:1000.00. The WorkbookRules
// tests call the rules for status, times and discounts directly, without a database.
std::string cellText(const std::optional<XlsxCell>& cell) {
  // A missing cell gives nothing at all, while a cell holding an empty text gives "T:", so the two
  // can be told apart in the expected rows.
  if (!cell) return "";
  if (const auto* t = std::get_if<XlsxText>(&*cell)) return (t->bold ? "B:" : "T:") + t->text;
  const auto& n = std::get<XlsxNumber>(*cell);
  // A number is held either as a double or as a whole number; both are printed through a double.
  const double value = std::holds_alternative<double>(n.value) ? std::get<double>(n.value)
                                                                : static_cast<double>(std::get<std::int64_t>(n.value));
  char out[64];
  if (n.money) std::snprintf(out, sizeof out, "%.2f", value);
  else std::snprintf(out, sizeof out, "%g", value);
  return std::string(n.bold ? "B" : "") + (n.money ? "M:" : "N:") + out;
}

// One line per row from `from` on, cells joined by "|".
std::string rowsText(const XlsxSheet& sheet, std::size_t from = 0) {
  std::string out;
  // Starting past the last row gives an empty text, not an error.
  for (std::size_t r = from; r < sheet.rows.size(); ++r) {
    for (std::size_t c = 0; c < sheet.rows[r].size(); ++c) out += (c ? "|" : "") + cellText(sheet.rows[r][c]);
    out += "\n";
  }
  return out;
}

std::vector<std::string> names(const std::vector<XlsxSheet>& sheets) {
  std::vector<std::string> out;
  for (const auto& sheet : sheets) out.push_back(sheet.name);
  return out;
}

class Workbooks : public ::testing::Test {
protected:
  ReportBusiness business;
  // Shared by lines and payments to keep their ids unique; it also serves as a line's position.
  int number_ = 0;
  // Counts the documents of all types together and gives each its id, number and finalizing time.
  // A credit note made after three sales is therefore CN-0004, not CN-0001.
  int docs_ = 0;

  void SetUp() override { business.catalogue(); }

  // The defaults make a final sale of 100.00 plus 18.00 tax, dated inside the May 2026 period that
  // build uses, so a test names just what matters to it.
  struct Doc {
    std::string type = "sale";
    std::string date = "2026-05-10";
    std::int64_t taxable = 10000;
    std::int64_t tax = 1800;
    std::int64_t tds = 0;
    std::optional<std::string> party{};
    std::optional<std::string> walkIn{};
    std::optional<std::string> place{};
    std::string series = "series-INV";
    std::string status = "final";
  };

  // Absent text becomes a default SqlValue and not an empty string, so a column left out of a Doc
  // stays distinct from one set to blank.
  static data::sql::SqlValue opt(const std::optional<std::string>& text) {
    return text ? data::sql::SqlValue(*text) : data::sql::SqlValue();
  }

  // Writes the document's totals as given; they are not added up from its lines, so a test must
  // keep the two in agreement. The tax is split into CGST and SGST, an odd paisa going to SGST:
  // 1801 gives 900 and 901. IGST stays 0 even for a place in another state.
  std::string doc(const Doc& d) {
    const std::string id = "doc-" + std::to_string(++docs_);
    business.run("INSERT INTO invoices (id, type, series_id, number, status, party_id, cash_customer_name, "
                 "invoice_date, subtotal_paise, cgst_paise, sgst_paise, igst_paise, round_off_paise, total_paise, "
                 "tds_paise, finalized_at, place_of_supply) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?, ?, ?)",
                 {id, d.type, d.series, std::int64_t{docs_}, d.status, opt(d.party), opt(d.walkIn), d.date, d.taxable,
                  d.tax / 2, d.tax - d.tax / 2, d.taxable + d.tax, d.tds, std::int64_t{1775000000000 + docs_},
                  opt(d.place)});
    return id;
  }

  // Quantities are in thousandths and rates in hundredths of a percent, so 1500 is 1.5 and 1800 is
  // 18 %. The taxable value and tax are stored as passed; just the tax split and the line total
  // are worked out here. The position keeps counting across bills and does not start again at 1.
  void line(const std::string& invoice, const std::string& name, std::int64_t qtyMilli, std::int64_t price,
            std::int64_t discount, std::int64_t taxable, std::int64_t tax, std::int64_t rateBp = 1800,
            const std::optional<std::string>& hsn = std::string("1006")) {
    const std::string id = invoice + "-line-" + std::to_string(++number_);
    business.run("INSERT INTO invoice_lines (id, invoice_id, position, name, unit, qty_milli, unit_size_milli, "
                 "unit_price_paise, discount_paise, price_includes_tax, tax_rate_bp, taxable_paise, cgst_paise, "
                 "sgst_paise, igst_paise, total_paise, hsn_sac) VALUES (?, ?, ?, ?, 'pcs', ?, 1000, ?, ?, 0, ?, ?, ?, "
                 "?, 0, ?, ?)",
                 {id, invoice, std::int64_t{number_}, name, qtyMilli, price, discount, rateBp, taxable, tax / 2,
                  tax - tax / 2, taxable + tax, opt(hsn)});
  }

  // Writes the payment and an allocation that sets its whole amount against the one document. The
  // direction is 'in' for every document type, including the credit note in the sales test.
  void payment(const std::string& invoice, const std::string& mode, std::int64_t paise) {
    const std::string id = "pay-" + std::to_string(++number_);
    business.run("INSERT INTO payments (id, direction, mode, amount_paise, paid_on, status) VALUES "
                 "(?, 'in', ?, ?, '2026-05-10', 'active')",
                 {id, mode, paise});
    business.run("INSERT INTO payment_allocations (id, payment_id, invoice_id, amount_paise) VALUES (?, ?, ?, ?)",
                 {id + "-a", id, invoice, paise});
  }

  void party(const std::string& id, const std::string& name, const std::optional<std::string>& gstin,
             const std::string& type = "customer") {
    business.run("INSERT INTO parties (id, name, type, gstin) VALUES (?, ?, ?, ?)", {id, name, type, opt(gstin)});
  }

  // Fills in the period and the time of making when the caller left them empty. Today, the period
  // label and seesAll are overwritten in any case, so a test that needs another value there has to
  // call the export itself.
  std::vector<XlsxSheet> build(const ExcelExport& exported, std::set<std::string> chosen, ReportParams params = {}) {
    if (params.range.from.empty()) params.range = {"2026-05-01", "2026-05-31"};
    params.today = "2026-05-31";
    if (params.madeAt.empty()) params.madeAt = "2026-05-31 21:07";
    params.periodLabel = "May 2026";
    params.seesAll = true;
    for (const auto& option : exported.options) {
      // Adds the options that cannot be left out to the test's own choice. The set was taken by
      // value, so the caller's is not changed.
      if (option.always) chosen.insert(option.key);
    }
    data::repositories::ReportQueries queries(business.database, std::nullopt);
    return exported.build(queries, params, chosen, "Asha Stores");
  }

  std::set<std::string> allOf(const ExcelExport& exported) {
    std::set<std::string> keys;
    for (const auto& option : exported.options) keys.insert(option.key);
    return keys;
  }
};

// ---- GST workbook

TEST_F(Workbooks, GstNotOnRegularGstIsOneSheetWhateverIsTicked) {
  business.run("UPDATE business SET gst_mode = 'composition'");
  // All the options are ticked, to show that the choice has no effect for a composition business.
  const auto sheets = build(gstExcel(), allOf(gstExcel()));
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].name, "GST");
  EXPECT_EQ(rowsText(sheets[0]),
            "B:Asha Stores\nT:May 2026\n\n"
            "T:This business is not registered for regular GST, so GSTR-1 and GSTR-3B do not apply.\n");
  EXPECT_TRUE(sheets[0].widths.empty());
}

TEST_F(Workbooks, GstSheetsFollowTheChoiceInTheirFixedOrder) {
  EXPECT_EQ(names(build(gstExcel(), {})), std::vector<std::string>{"GSTR-3B summary"});
  // The keys are given in another order than the sheets come out in. The one key "cdn" brings two
  // sheets, for registered customers and for others.
  EXPECT_EQ(names(build(gstExcel(), {"docs", "cdn", "b2b"})),
            (std::vector<std::string>{"GSTR-3B summary", "B2B", "Credit notes registered", "Credit notes others",
                                      "Documents issued"}));
  EXPECT_EQ(names(build(gstExcel(), allOf(gstExcel()))),
            (std::vector<std::string>{"GSTR-3B summary", "Fix before filing", "B2B", "B2C large", "B2C others",
                                      "Credit notes registered", "Credit notes others", "HSN summary",
                                      "Nil exempt non-GST", "Documents issued"}));
}

TEST_F(Workbooks, GstEmptyPeriodKeepsTheSummaryAndTheNilRows) {
  // Without a GSTIN the sheet of problems has one row even though the period holds no documents.
  business.run("UPDATE business SET gstin = NULL");
  const auto sheets = build(gstExcel(), allOf(gstExcel()));
  // Starts at 3 to pass over the rows above the headings. On a table sheet 4 passes over the
  // headings as well and leaves the data.
  EXPECT_EQ(rowsText(sheets[0], 3),
            "B:Tax|B:GST due|B:From IGST credit|B:From CGST credit|B:From SGST credit|B:Pay in cash\n"
            "T:IGST|M:0.00|M:0.00|M:0.00|M:0.00|M:0.00\n"
            "T:CGST|M:0.00|M:0.00|M:0.00|M:0.00|M:0.00\n"
            "T:SGST|M:0.00|M:0.00|M:0.00|M:0.00|M:0.00\n"
            "T:Credit left||M:0.00|M:0.00|M:0.00|\n"
            "\n"
            "T:Taxable sales|M:0.00\n"
            "T:Nil rated and exempt sales|M:0.00\n"
            "T:Non-GST sales|M:0.00\n"
            "T:GST on purchases (before any reversal)|M:0.00\n"
            "\n"
            "T:Only this period's credit is used here. Add any credit carried forward from earlier months.\n"
            "T:Check these figures with your accountant before filing.\n");
  EXPECT_EQ(rowsText(sheets[1], 3), "B:Number|B:Date|B:Problem\nT:|T:|T:The shop has no GSTIN: add it in Business profile\n");
  EXPECT_EQ(rowsText(sheets[2], 3),
            "B:GSTIN|B:Name|B:Number|B:Date|B:Value|B:Place of supply|B:Rate %|B:Taxable value|B:IGST|B:CGST|B:SGST\n");
  EXPECT_EQ(rowsText(sheets[8], 4), "T:Nil rated|M:0.00\nT:Exempt|M:0.00\nT:Non-GST|M:0.00\n");
  // One width for each of the eleven columns, counted from 0, so 10 is the last.
  EXPECT_EQ(sheets[2].widths.size(), 11u);
  EXPECT_EQ(sheets[2].widths.at(10), 18);
}

TEST_F(Workbooks, GstInAUnionTerritoryNamesUtgst) {
  // The state code and the first two digits of the GSTIN are changed together, since a GSTIN
  // begins with its state's code. 04 is Chandigarh, a union territory where UTGST takes the place
  // of SGST.
  business.run("UPDATE business SET state_code = '04', gstin = '04AAPFU0939F1ZV'");
  const auto sheets = build(gstExcel(), {"b2cs"});
  EXPECT_EQ(cellText(sheets[0].rows[3][4]), "B:From UTGST credit");
  // The tax rows follow the headings in row 3: IGST in row 4, CGST in 5 and this one in 6.
  EXPECT_EQ(cellText(sheets[0].rows[6][0]), "T:UTGST");
  EXPECT_EQ(cellText(sheets[1].rows[3].back()), "B:UTGST");
}

TEST_F(Workbooks, GstTablesCopyTheReportLines) {
  party("p-gst", "Kiran Traders", "27AAACK1234A1Z5");
  // To a registered customer; B2C large only above Rs 1,00,000; an unknown place stays as stored.
  const auto b2b = doc({.taxable = 100000, .tax = 18000, .party = "p-gst"});
  line(b2b, "Rice", 1500, 66667, 0, 100000, 18000);
  // 98,039.22 and 1,960.78 of tax make 1,00,000.00, which still belongs to "B2C others". The next
  // bill, at 1,00,000.01, is the first to count as large.
  const auto exact = doc({.taxable = 9803922, .tax = 196078, .place = "29"});  // 1,00,00,000 paise exactly
  line(exact, "Phone", 1000, 9803922, 0, 9803922, 196078, 200);
  const auto large = doc({.taxable = 9803923, .tax = 196078, .place = "29"});  // one paisa more
  line(large, "Phone", 1000, 9803923, 0, 9803923, 196078, 200);
  // No state has the code 98, so the sheet shows the bare code without a name. The rate of 250
  // must come out as 2.5 and not be rounded to a whole percent.
  const auto odd = doc({.taxable = 10000, .tax = 250, .place = "98"});
  line(odd, "Tea", 1000, 10000, 0, 10000, 250, 250);
  const auto sheets = build(gstExcel(), {"b2b", "b2cl", "b2cs", "hsn"});
  EXPECT_EQ(rowsText(sheets[1], 4),
            "T:27AAACK1234A1Z5|T:Kiran Traders|T:INV-0001|T:10/05/2026|M:1180.00|T:27-Maharashtra|N:18|M:1000.00|"
            "M:0.00|M:90.00|M:90.00\n");
  // The single row also proves that the bill exactly at the limit is not on this sheet.
  EXPECT_EQ(rowsText(sheets[2], 4),
            "T:INV-0003|T:10/05/2026|M:100000.01|T:29-Karnataka|N:2|M:98039.23|M:0.00|M:980.39|M:980.39\n");
  const std::string others = rowsText(sheets[3], 4);
  // Looks for the row anywhere in the sheet, so the order of the places is not part of this test.
  EXPECT_NE(others.find("T:29-Karnataka|N:2|M:98039.22"), std::string::npos) << others;
  EXPECT_NE(others.find("T:98|N:2.5|M:100.00"), std::string::npos) << others;
  // All four lines carry the HSN code 1006, yet the rice stands alone with quantity 1.5. Lines of
  // different tax rates are not added together.
  EXPECT_NE(rowsText(sheets[4], 4).find("T:1006|T:pcs|N:1.5|N:18|M:1180.00"), std::string::npos)
      << rowsText(sheets[4], 4);
}

TEST_F(Workbooks, OpenpyxlReadsTheGstWorkbookInOrderWithMoneyAsNumbers) {
  const auto python = testing::pythonWith("openpyxl");
  if (!python) GTEST_SKIP() << "python3 with openpyxl is not installed";
  party("p-gst", "Kiran Traders", "27AAACK1234A1Z5");
  const auto bill = doc({.taxable = 100000, .tax = 18000, .party = "p-gst"});
  line(bill, "Rice", 1500, 66667, 0, 100000, 18000);
  // Passes through the real writer and back, so this covers what rowsText cannot see: the cell
  // addresses, number formats and widths of the file.
  const auto sheets =
      testing::workbookCells(*python, data::exporting::XlsxWriter::build(build(gstExcel(), allOf(gstExcel()))));
  std::vector<std::string> titles;
  for (const auto& sheet : sheets) titles.push_back(sheet["title"].get<std::string>());
  EXPECT_EQ(titles, (std::vector<std::string>{"GSTR-3B summary", "Fix before filing", "B2B", "B2C large",
                                              "B2C others", "Credit notes registered", "Credit notes others",
                                              "HSN summary", "Nil exempt non-GST", "Documents issued"}));
  EXPECT_EQ(sheets[2]["widths"]["K"], 18);
  // The loop would pass without checking anything if E5 were missing, so finding it is recorded
  // and asserted afterwards.
  bool sawValue = false;
  for (const auto& cell : sheets[2]["cells"]) {
    // Row 5 is the first data row and E the Value column. A cell is listed as address, value,
    // number format and bold.
    if (cell[0] == "E5") {
      EXPECT_EQ(cell[1], 1180.0);
      EXPECT_EQ(cell[2], "#,##0.00");
      sawValue = true;
    }
    if (cell[0] == "A1") {
      EXPECT_EQ(cell[3], true);
    }
  }
  EXPECT_TRUE(sawValue) << sheets[2].dump();
}

// ---- Sales and purchase workbooks

TEST_F(Workbooks, SalesEmptyPeriodHasHeadingsAndZeroTotals) {
  // A period of one day shows a single date in the title. by_mode is ticked but adds no column,
  // since no payment was made in any mode.
  const auto sheets = build(salesExcel(), {"items", "by_mode"}, {.range = {"2026-05-10", "2026-05-10"}});
  ASSERT_EQ(names(sheets), (std::vector<std::string>{"Sales", "Products"}));
  EXPECT_EQ(rowsText(sheets[0]),
            "B:Asha Stores · Sales report · 10/05/2026\n"
            "T:Made on 31/05/2026 at 9:07 pm\n"
            "\n"
            "B:Date|B:Bill no.|B:Customer|B:Type|B:Total|B:Paid by|B:Received / paid back|B:Balance due\n"
            "\n"
            "|||B:Total|BM:0.00||BM:0.00|BM:0.00\n");
  // The title, the time of making, a blank row and the headings; unlike the sales sheet, this one
  // has no totals when empty.
  EXPECT_EQ(sheets[1].rows.size(), 4u);
  EXPECT_EQ(sheets[0].widths.at(2), 28);
  EXPECT_EQ(sheets[0].widths.at(3), 16);
}

TEST_F(Workbooks, SalesRowsAndTotalsTakeReturnsOff) {
  party("p-1", "Meena", std::nullopt);
  // 10.00 of the 1,000.00 is held back as TDS, which leaves 990.00 to be paid.
  const auto bill = doc({.taxable = 100000, .tax = 0, .tds = 1000, .party = "p-1"});
  payment(bill, "upi", 99000);  // settled in full after TDS
  doc({.taxable = 20000, .tax = 0, .walkIn = "Ravi"});
  const auto walkIn = doc({.taxable = 5000, .tax = 0});
  payment(walkIn, "cash", 5000);
  // The return is worth 500.00, of which 200.00 is paid back below, so 300.00 stays open.
  const auto note = doc({.type = "credit_note", .taxable = 50000, .tax = 0, .party = "p-1", .series = "series-CN"});
  payment(note, "bank", 20000);
  // The filter label adds the "Only:" row, which moves the headings down by one.
  const auto sheets = build(salesExcel(), {"status", "by_mode"}, {.filterLabel = "Counter A"});
  // Returns show positive in their row but are taken off in the totals: 1000 + 200 + 50 - 500 is
  // 750, received 990 + 50 - 200 is 840, and the balance 200 - 300 is -100. The mode columns are
  // the three that were used, and Bank ends at -200 because its one payment went back to the
  // customer.
  EXPECT_EQ(rowsText(sheets[0]),
            "B:Asha Stores · Sales report · 01/05/2026 to 31/05/2026\n"
            "T:Only: Counter A\n"
            "T:Made on 31/05/2026 at 9:07 pm\n"
            "\n"
            "B:Date|B:Bill no.|B:Customer|B:Type|B:Total|B:Paid by|B:Received / paid back|B:Balance due|"
            "B:Payment status|B:Cash|B:UPI|B:Bank\n"
            "T:10/05/2026|T:INV-0001|T:Meena|T:Sale|M:1000.00|T:UPI|M:990.00|M:0.00|T:Paid|M:0.00|M:990.00|M:0.00\n"
            "T:10/05/2026|T:INV-0002|T:Ravi (walk-in)|T:Sale|M:200.00|T:|M:0.00|M:200.00|T:Unpaid|M:0.00|M:0.00|M:0.00\n"
            "T:10/05/2026|T:INV-0003|T:Walk-in customer|T:Sale|M:50.00|T:Cash|M:50.00|M:0.00|T:Paid|M:50.00|M:0.00|"
            "M:0.00\n"
            "T:10/05/2026|T:CN-0004|T:Meena|T:Customer return|M:500.00|T:Bank|M:200.00|M:300.00|T:Part paid back|"
            "M:0.00|M:0.00|M:200.00\n"
            "\n"
            "|||B:Total|BM:750.00||BM:840.00|BM:-100.00||BM:50.00|BM:990.00|BM:-200.00\n");
}

TEST_F(Workbooks, SalesProductSheetAndBillFields) {
  // Two at 50.00 make 100.00; less 10.00 that is 90.00 taxable, and with 16.20 GST 106.20. The
  // product row below shows each of these figures.
  const auto bill = doc({.taxable = 9000, .tax = 1620});
  line(bill, "Rice", 2000, 5000, 1000, 9000, 1620);
  // The values are stored as text under the same ids the field definitions use.
  business.run("UPDATE invoices SET custom_fields = ? WHERE id = ?",
               {std::string(R"({"1":"1,250.50","2":"ten","3":"42"})"), bill});
  ReportParams params;
  // An amount with a thousands comma is read as money, while "ten" cannot be read and stays text,
  // so nothing the user typed is lost. The fourth field is for purchases and gets no column on a
  // sales sheet.
  params.billFields = readBillFields(
      R"({"1":{"name":"Deposit","kinds":["sale"],"type":"amount"},"2":{"name":"Advance","kinds":["sale"],"type":"amount"},)"
      R"("3":{"name":"Boxes","kinds":["sale"],"type":"number"},"4":{"name":"PO","kinds":["purchase"]}})");
  const auto sheets = build(salesExcel(), {"items"}, params);
  const std::string main = rowsText(sheets[0], 3);
  EXPECT_NE(main.find("B:Deposit|B:Advance|B:Boxes\n"), std::string::npos) << main;
  EXPECT_NE(main.find("|M:1250.50|T:ten|N:42\n"), std::string::npos) << main;
  EXPECT_EQ(main.find("PO"), std::string::npos);
  EXPECT_EQ(rowsText(sheets[1], 3),
            "B:Date|B:Bill no.|B:Customer|B:Product|B:Code|B:HSN/SAC|B:Category|B:Made from|B:Quantity|B:Unit|"
            "B:Price|B:Discount %|B:Discount|B:Taxable value|B:GST %|B:GST|B:Type|B:Amount\n"
            "T:10/05/2026|T:INV-0001|T:Walk-in customer|T:Rice|T:|T:1006|T:|T:|N:2|T:pcs|M:50.00|N:10|M:10.00|"
            "M:90.00|N:18|M:16.20|T:Sale|M:106.20\n");
  EXPECT_EQ(sheets[1].widths, (std::map<int, double>{{2, 28}, {3, 28}}));
}

TEST_F(Workbooks, PurchasesShowTheSupplierBillNumberOnlyWhenItDiffers) {
  party("s-1", "Gupta Agencies", std::nullopt, "supplier");
  const auto bill = doc({.type = "purchase", .party = "s-1", .series = "series-PUR"});
  // Builds the sheet anew at each call and keeps just its beginning, where the headings stand.
  const auto heads = [&] { return rowsText(build(purchasesExcel(), {})[0], 3).substr(0, 120); };
  EXPECT_EQ(heads().find("Supplier's bill no."), std::string::npos);
  // The supplier's number now differs from the bill's own number, and that is what brings the
  // column in.
  business.run("UPDATE invoices SET supplier_bill_number = 'G-77' WHERE id = ?", {bill});
  const auto sheets = build(purchasesExcel(), {});
  EXPECT_NE(rowsText(sheets[0], 3).find("B:Date|B:Bill no.|B:Supplier's bill no.|B:Supplier|"), std::string::npos)
      << rowsText(sheets[0], 3);
  EXPECT_EQ(cellText(sheets[0].rows[0][0]), "B:Asha Stores · Purchase report · 01/05/2026 to 31/05/2026");
}

TEST(WorkbookRules, PaymentStatusComparesPaidWithWhatIsOwed) {
  // The status goes by what is owed, not by the total: 99000 paid on a total of 100000 is "Paid"
  // when 99000 is owed. A bill of zero is "Paid" although nothing was paid. An untouched credit
  // note reads "Taken off the balance", because it needs no payment to be settled.
  const struct {
    const char* type;
    std::int64_t total, owed, paid;
    const char* status;
  } cases[] = {
      {"sale", 100000, 99000, 99000, "Paid"},  // settled in full after TDS
      {"sale", 100000, 100000, 0, "Unpaid"},
      {"sale", 100000, 100000, 40000, "Part paid"},
      {"sale", 0, 0, 0, "Paid"},
      {"purchase", 5000, 5000, 5000, "Paid"},
      {"credit_note", 50000, 50000, 20000, "Part paid back"},
      {"credit_note", 50000, 50000, 0, "Taken off the balance"},
      {"credit_note", 50000, 50000, 50000, "Paid back"},
      {"debit_note", 50000, 50000, 10000, "Part got back"},
      {"debit_note", 50000, 50000, 50000, "Got back"},
  };
  for (const auto& c : cases) {
    SaleTransaction doc;
    doc.type = c.type;
    doc.totalPaise = c.total;
    doc.owedPaise = c.owed;
    doc.paidPaise = c.paid;
    EXPECT_EQ(workbook::paymentStatus(doc), c.status) << c.type << " " << c.owed << " " << c.paid;
  }
}

TEST(WorkbookRules, TimesDaysAndDiscounts) {
  EXPECT_EQ(workbook::madeOnText("2025-04-05 21:07"), "Made on 05/04/2025 at 9:07 pm");
  // The hour 00 shows as 12 am, and 12 stays 12 but turns to pm.
  EXPECT_EQ(workbook::madeOnText("2025-04-05 00:05"), "Made on 05/04/2025 at 12:05 am");
  EXPECT_EQ(workbook::madeOnText("2025-04-05 12:30"), "Made on 05/04/2025 at 12:30 pm");
  EXPECT_EQ(workbook::madeOnText("2025-04-05 11:59"), "Made on 05/04/2025 at 11:59 am");
  EXPECT_EQ(workbook::dayText(std::nullopt), "");
  EXPECT_EQ(workbook::periodText({"2025-04-01", "2025-04-01"}, " To "), "01/04/2025");
  // The caller's separator is used as it is, spaces included; a period of a single day does not
  // need it.
  EXPECT_EQ(workbook::periodText({"2025-04-01", "2025-04-30"}, " To "), "01/04/2025 To 30/04/2025");
  // The arguments are the quantity in thousandths, the price and the discount: 1000 off 1 x 10000
  // is 10 %.
  EXPECT_EQ(workbook::discountPercent(1000, 10000, 1000), 10);
  // A quantity of zero leaves no gross amount to divide by, so the answer is 0.
  EXPECT_EQ(workbook::discountPercent(0, 10000, 1000), 0);
  EXPECT_EQ(workbook::discountPercent(3000, 3333, 1000), 10);  // 1000 of 9999: 10.001 % to hundredths
  // 1000 of 30000 is 3.333... %, kept to two decimals.
  EXPECT_EQ(workbook::discountPercent(1000, 30000, 1000), 3.33);

  SaleTransaction made;
  made.fromType = "delivery_challan";
  made.fromNumber = "DC-0004";
  EXPECT_EQ(workbook::madeFromText(made), "Delivery slip DC-0004");
  // A source type without a wording of its own shows just the number.
  made.fromType = "repair_job";
  EXPECT_EQ(workbook::madeFromText(made), "DC-0004");
  made.fromType.reset();
  made.fromNumber.reset();
  EXPECT_EQ(workbook::madeFromText(made), "");
  SaleTransaction bought;
  bought.type = "purchase";
  // A purchase without a party stays blank, whereas a sale without one reads "Walk-in customer" in
  // the sales sheet.
  EXPECT_EQ(workbook::partyText(bought), "");
}

// ---- Item sales summary

TEST_F(Workbooks, ItemSummaryInTheShownUnitWithTotals) {
  // Pens are kept in pieces and quoted per box of 10.
  const auto bill = doc({.taxable = 300000, .tax = 0});
  // Written by hand because line() sets no item_id, and the item is what links the line to its box
  // of 10. 25000 is 25 pieces at 120.00 each, 3,000.00 in all.
  business.run("INSERT INTO invoice_lines (id, invoice_id, position, item_id, name, unit, qty_milli, unit_size_milli, "
               "unit_price_paise, discount_paise, price_includes_tax, tax_rate_bp, taxable_paise, cgst_paise, "
               "sgst_paise, igst_paise, total_paise) VALUES ('l-pens', ?, 1, ?, 'Pens', 'pcs', 25000, 1000, 12000, 0, "
               "0, 0, 300000, 0, 0, 0, 300000)",
               {bill, ReportBusiness::uid("item:pens")});
  const auto sheets = build(itemSalesExcel(), {"unit", "gst_split"});
  ASSERT_EQ(names(sheets), std::vector<std::string>{"Item Summary"});
  // The 25 pieces become 2.5 boxes and the price per piece becomes 1,200.00 per box, so quantity
  // times rate still gives 3,000.00.
  EXPECT_EQ(rowsText(sheets[0]),
            "B:Asha Stores\n"
            "B:Sales Item Summary - 01/05/2026 To 31/05/2026\n"
            "\n"
            "B:Sl.|B:Item Description|B:S.Qty|B:Unit|B:S.Rate|B:S.Amount|B:Value before GST|B:GST\n"
            "N:1|T:Pens|N:2.5|T:box|M:1200.00|M:3000.00|M:3000.00|M:0.00\n"
            "\n"
            "|B:Total||||BM:3000.00|BM:3000.00|BM:0.00\n");
  EXPECT_EQ(sheets[0].widths, (std::map<int, double>{{0, 6}, {1, 34}, {2, 14}, {3, 14}, {4, 14}, {5, 14}, {6, 14}, {7, 14}}));
}

TEST_F(Workbooks, ItemSummaryPurchasesNeedTheReportsRight) {
  ReportParams params;
  params.ticks = {"purchases", "gst"};
  params.seesAll = true;
  auto sheets = build(itemSalesExcel(), {}, params);
  // The text is cut inside the date, so just the wording of the title is compared.
  EXPECT_EQ(rowsText(sheets[0], 1).substr(0, 36), "B:Purchase & Sales Item Summary - 01");
  EXPECT_NE(rowsText(sheets[0], 3).find("B:S.Amount (with GST)|B:P.Qty|B:P.Rate|B:P.Amount (with GST)"),
            std::string::npos);
  // The fixture grants the right; build again without it.
  params.seesAll = false;
  data::repositories::ReportQueries queries(business.database, std::nullopt);
  // The period has to be set here, because the fixture's build, which would fill it in, is
  // bypassed.
  params.range = {"2026-05-01", "2026-05-31"};
  // For the same reason the chosen columns are spelled out in full.
  sheets = itemSalesExcel().build(queries, params, {"sl", "item", "qty", "rate", "amount"}, "Asha Stores");
  // The purchases tick is still set, but without the right it is passed over quietly: the title
  // and the columns speak of sales alone, and no error is raised.
  EXPECT_EQ(cellText(sheets[0].rows[1][0]), "B:Sales Item Summary - 01/05/2026 To 31/05/2026");
  // The "gst" tick does not depend on the right, so the amount still reads "with GST".
  EXPECT_EQ(rowsText(sheets[0], 3), "B:Sl.|B:Item Description|B:S.Qty|B:S.Rate|B:S.Amount (with GST)\n\n|B:Total|||BM:0.00\n");
}

TEST_F(Workbooks, EveryExportOffersItsOptionsAndTheCatalogueHoldsIt) {
  // The option counts are fixed on purpose: adding or removing an option fails here until the
  // number is changed too.
  const struct {
    const char* report;
    const ExcelExport* exported;
    std::size_t options;
  } cases[] = {{"sales", &salesExcel(), 17}, {"purchases", &purchasesExcel(), 17},
               {"item-sales", &itemSalesExcel(), 7}, {"gst", &gstExcel(), 9}};
  const auto en = l10n::lookupAppLocalizations("en");
  for (const auto& c : cases) {
    // Compares addresses, so the catalogue must point at the same object that the function
    // returns, not at a copy.
    EXPECT_EQ(reportDef(c.report)->excelExport, c.exported) << c.report;
    EXPECT_EQ(c.exported->options.size(), c.options) << c.report;
    for (const auto& option : c.exported->options) EXPECT_FALSE(option.label(*en).empty()) << option.key;
  }
  // Read by position, so the order of the options is checked as well. The same place is worded for
  // its side: money received on sales, paid on purchases.
  EXPECT_EQ(salesExcel().options[5].label(*en), "Received");
  EXPECT_EQ(purchasesExcel().options[5].label(*en), "Paid");
  EXPECT_EQ(purchasesExcel().options[11].label(*en), "Supplier's phone");
}

}  // namespace
}  // namespace tamvio::features::reports
