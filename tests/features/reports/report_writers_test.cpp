// The CSV, workbook and PDF of report documents, each read back by readers
// nobody here wrote.
#include <gtest/gtest.h>

#include "data/local/tables/business_table.h"
#include "features/reports/report_writers.h"
#include "outside_readers.h"
#include "pdf_tools.h"
#include "print/document.h"

namespace tamvio::features::reports {
namespace {

using namespace domain::reports;

using testing::csvRows;
using testing::pythonWith;
using testing::workbookCells;

// Writes small report documents as CSV, workbook and PDF, reads them back with outside tools and
// compares what those tools saw. Python reads the CSV and the workbook; qpdf, pdftotext and
// pdfinfo check the PDF. A test whose tool is not installed is skipped, so a run without the tools
// says nothing about that writer. The PDF tests share one set of fonts and one made-up shop
// through their fixture.
TEST(ReportCsv, PythonReadsTheFieldsBackAsWritten) {
  const auto python = pythonWith("csv");
  if (!python) GTEST_SKIP() << "python3 is not installed";
  ReportDoc doc{.title = "Sales, April",
                .subtitle = "01/04/2025 to 30/04/2025",
                .summary = {{.label = "Label \"quoted\"", .cell = MoneyCell{-123450}}},
                .sections = {{.title = "Bills",
                              .headers = {"Customer", "Phone", "Serial", "Margin"},
                              .rows = {{TextCell{"राम, सन्स\nनया"}, TextCell{"+91 98765"}, CodeCell{"123456789012"},
                                        PercentCell{std::nullopt}}}}}};
  const nlohmann::json rows = csvRows(*python, doc.toCsv());
  // Paise become plain rupees, -123450 giving -1234.50, and a missing percent an empty field. The
  // apostrophe before the plus sign and the tab before the long code keep a spreadsheet from
  // reading them as a formula or a number. The comma, quotes and line break must survive the
  // quoting.
  const nlohmann::json expected = nlohmann::json::parse(R"([
    ["Sales, April"], ["01/04/2025 to 30/04/2025"], [], ["Label \"quoted\"", "-1234.50"],
    [], ["Bills"], ["Customer", "Phone", "Serial", "Margin"],
    ["राम, सन्स\nनया", "'+91 98765", "\t123456789012", ""]
  ])");
  EXPECT_EQ(rows, expected);
}

TEST(ReportXlsx, OpenpyxlReadsTheSheetWithMoneyAsNumbers) {
  const auto python = pythonWith("openpyxl");
  if (!python) GTEST_SKIP() << "python3 with openpyxl is not installed";
  ReportDoc doc{.title = "GST 04/2025",
                .subtitle = "April",
                .summary = {{.label = "GST to pay", .cell = MoneyCell{123456}, .big = true}},
                .sections = {{.title = "Empty", .headers = {"Nothing"}, .rows = {}},
                             {.title = "Rows",
                              .headers = {"Money", "Number", "Qty", "Percent", "None", "Date", "Code", "Text"},
                              .rows = {{MoneyCell{-5}, NumberCell{7}, QtyCell{2500}, PercentCell{1250},
                                        PercentCell{std::nullopt}, DateCell{"2025-04-01"}, CodeCell{"123456789012"},
                                        TextCell{"गेहूं"}}}}},
                .notes = {"A note"}};
  const nlohmann::json sheets = workbookCells(*python, toXlsx(doc));
  ASSERT_EQ(sheets.size(), 1u);
  // A workbook does not allow a slash in a sheet name, so it becomes a space here, while cell A1
  // keeps the title as given.
  EXPECT_EQ(sheets[0]["title"], "GST 04 2025");
  // Just A to D carry a width, though the table runs to column H.
  EXPECT_EQ(sheets[0]["widths"], nlohmann::json::parse(R"({"A": 24, "B": 20, "C": 16, "D": 40})"));
  // Stored units turn into plain numbers: -5 paise is -0.05, quantity 2500 is 2.5 and percent 1250
  // is 12.5. The missing percent leaves no cell at all, so E11 is absent. A section without rows
  // keeps its title and headers, and the date is written as text.
  const nlohmann::json expected = nlohmann::json::parse(R"([
    ["A1", "GST 04/2025", "General", true],
    ["A2", "April", "General", false],
    ["A4", "GST to pay", "General", false], ["B4", 1234.56, "#,##0.00", false],
    ["A6", "Empty", "General", true], ["A7", "Nothing", "General", true],
    ["A9", "Rows", "General", true],
    ["A10", "Money", "General", true], ["B10", "Number", "General", true], ["C10", "Qty", "General", true],
    ["D10", "Percent", "General", true], ["E10", "None", "General", true], ["F10", "Date", "General", true],
    ["G10", "Code", "General", true], ["H10", "Text", "General", true],
    ["A11", -0.05, "#,##0.00", false], ["B11", 7, "General", false], ["C11", 2.5, "General", false],
    ["D11", 12.5, "General", false], ["F11", "01/04/2025", "General", false],
    ["G11", "\t123456789012", "General", false], ["H11", "गेहूं", "General", false],
    ["A13", "A note", "General", false]
  ])");
  EXPECT_EQ(sheets[0]["cells"], expected);
}

TEST(ReportXlsx, SheetNameIsTheTitleCutToThirtyOneCharacters) {
  const auto python = pythonWith("openpyxl");
  if (!python) GTEST_SKIP() << "python3 with openpyxl is not installed";
  const std::string forty = "Sales by salesman and brand, all of 2025";
  // The title must be longer than the 31 characters a sheet name may have, or the cut would go
  // untested. It is plain ASCII, so bytes and characters count the same in substr.
  ASSERT_EQ(forty.size(), 40u);
  const nlohmann::json sheets = workbookCells(*python, toXlsx(ReportDoc{.title = forty, .subtitle = ""}));
  EXPECT_EQ(sheets[0]["title"], forty.substr(0, 31));
}

class ReportPdf : public ::testing::Test {
protected:
  static const print::Fonts& fonts() {
    // Kept for the whole run, so the fonts are made once and the reference stays good.
    static const print::Fonts kept;
    return kept;
  }
  static data::local::BusinessData shop() {
    // The braces give the fields not set below their default values.
    data::local::BusinessData b{};
    b.id = "b1";
    b.name = "Sharma Kirana";
    b.phone = "98765 43210";
    b.gstin = "27ABCDE1234F1Z5";
    return b;
  }
};

TEST_F(ReportPdf, QpdfChecksItAndItsTextComesBackWithDevanagariNames) {
  SKIP_WITHOUT_TOOL("qpdf");
  SKIP_WITHOUT_TOOL("pdftotext");
  ReportDoc doc{.title = "Sales",
                .subtitle = "April 2025",
                .summary = {{.label = "Total sales", .cell = MoneyCell{150000}, .big = true}},
                .sections = {{.title = "Left out", .headers = {"Nothing here"}, .rows = {}},
                             {.title = "Customers",
                              .headers = {"Customer / supplier", "Bills", "Total"},
                              .rows = {{TextCell{"रामलाल किराना"}, NumberCell{3}, MoneyCell{-150000}}}}},
                .notes = {"Checked by hand."}};
  const std::string pdf = toPdf(doc, fonts(), shop());
  // qpdf also ends with a non-zero status for mere warnings, so 0 rules those out too.
  EXPECT_EQ(print::testing::runOnPdf(pdf, {"qpdf", "--check", "{}"}).status, 0);
  // Text extraction may put spaces where glyphs stand apart, so they are removed and the expected
  // words are written without them. The title comes back in capitals, and a negative amount has a
  // true minus sign, not a hyphen.
  const std::string text = print::testing::withoutSpaces(print::testing::pageText(pdf));
  for (const char* expected : {"SharmaKirana", "SALES", "April2025", "Totalsales", "₹1,500.00", "Customers",
                               "रामलाल", "किराना", "−₹1,500.00", "Checkedbyhand."}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  }
  EXPECT_EQ(text.find("Leftout"), std::string::npos) << "a section without rows stays out of the PDF";
  const auto sizes = print::testing::pageSizes(pdf);
  ASSERT_EQ(sizes.size(), 1u);
  // A4 in points: 210 mm by 297 mm at 72 points to the inch.
  EXPECT_NEAR(sizes[0].width, 595.28, 0.5);
  EXPECT_NEAR(sizes[0].height, 841.89, 0.5);
}

TEST_F(ReportPdf, AnEmptyDocumentIsOneLetterheadPageAndLongTablesFlowOn) {
  SKIP_WITHOUT_TOOL("pdfinfo");
  EXPECT_EQ(print::testing::pageSizes(toPdf(ReportDoc{.title = "Nothing", .subtitle = ""}, fonts(), shop())).size(), 1u);
  ReportSection rows{.title = "Rows", .headers = {"No.", "Amount"}, .rows = {}};
  // The amount is the row number in rupees, so the last row, 399, reads ₹399.00. Finding that text
  // below shows that the table ran on to its end over the pages.
  for (int i = 0; i < 400; ++i) rows.rows.push_back({NumberCell{i}, MoneyCell{i * 100}});
  const std::string pdf = toPdf(ReportDoc{.title = "Long", .subtitle = "", .sections = {rows}}, fonts(), shop());
  EXPECT_GT(print::testing::pageSizes(pdf).size(), 3u);
  const std::string text = print::testing::withoutSpaces(print::testing::pageText(pdf));
  EXPECT_NE(text.find("₹399.00"), std::string::npos) << "every row is written";
}

}  // namespace
}  // namespace tamvio::features::reports
