// The two sheet writers: plain rows (CR LF, every field through the shared
// formula guard) and workbook sheets as one CSV (LF, the report style) or
// one PDF.
#include "features/common/sheet_exports.h"
#include "features/common/sheet_writer.h"

#include <gtest/gtest.h>

#include "print/document.h"

namespace tamvio::features::reports {
namespace {

using data::exporting::XlsxCell;
using data::exporting::XlsxNumber;
using data::exporting::XlsxSheet;
using data::exporting::XlsxText;
using Row = std::vector<std::optional<XlsxCell>>;

// The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding. As a
// std::string it can be joined to the literals below with +.
const std::string bom = "\xEF\xBB\xBF";

TEST(SheetWriter, QuotesSeparatorsEndsEveryRowWithCrLfAndGuardsTypedFormulas) {
  // Quotes inside a field are doubled and the field is quoted, so "x" becomes """x""".
  // =HYPERLINK(1) and @me get an apostrophe in front, while -12.50 reads as a number and stays as
  // it is. The empty row still gives its CR LF.
  EXPECT_EQ(SheetWriter::csv({{"a,b", "\"x\""}, {"=HYPERLINK(1)", "-12.50", "@me"}, {}}),
            bom + "\"a,b\",\"\"\"x\"\"\"\r\n'=HYPERLINK(1),-12.50,'@me\r\n\r\n");
  EXPECT_EQ(SheetWriter::csv({}), bom);
}

TEST(SheetExports, CellTextsForCsvAndPdf) {
  struct Case {
    const char* label;
    std::optional<XlsxCell> cell;
    std::string csv;
    std::string pdf;
  };
  // A number's flag marks money, which gets two decimals: 3.0 gives 3 without it, -0.5 gives -0.50
  // with it. The PDF groups in the Indian way, three digits and then pairs, so 100000 is
  // 1,00,000.00 there and 100000.00 in the CSV.
  const Case cases[] = {
      {"empty", std::nullopt, "", ""},
      {"text", XlsxText{"Soap", true}, "Soap", "Soap"},
      {"small negative money", XlsxNumber{-0.5, true}, "-0.50", "-0.50"},
      {"lakh of rupees", XlsxNumber{100000.0, true}, "100000.00", "1,00,000.00"},
      {"money from whole paise", XlsxNumber::paise(123450), "1234.50", "1,234.50"},
      {"whole number", XlsxNumber{3.0, false}, "3", "3"},
      {"fraction", XlsxNumber{2.75, false}, "2.75", "2.75"},
      {"integer cell", XlsxNumber{std::int64_t{12}, false}, "12", "12"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SheetExports::csvText(c.cell), c.csv) << c.label;
    EXPECT_EQ(SheetExports::pdfText(c.cell), c.pdf) << c.label;
  }
}

TEST(SheetExports, CsvKeepsTheFirstSheetWholeAndLaterOnesFromTheirHeader) {
  const XlsxSheet first{.name = "B2B",
                        .rows = {Row{XlsxText{"GST workbook", true}}, Row{XlsxText{"April 2026"}}, Row{},
                                 Row{XlsxText{"Party"}, XlsxText{"Value"}},
                                 Row{XlsxText{"=cmd"}, XlsxNumber{-12.5, true}}, Row{}, Row{XlsxText{"a,b"}}},
                        .widths = {}};
  // Its name differs from its first row: the CSV prints the name and drops the rows up to the
  // first empty one, so HSN is gone and Code follows.
  const XlsxSheet second{.name = "HSN summary",
                         .rows = {Row{XlsxText{"HSN"}}, Row{}, Row{XlsxText{"Code"}}, Row{XlsxText{"0713"}}},
                         .widths = {}};
  // With no empty row there is no table, so the name alone is written, guarded by an apostrophe.
  const XlsxSheet noTable{.name = "=Notes", .rows = {Row{XlsxText{"Just a title"}}}, .widths = {}};
  EXPECT_EQ(SheetExports::csv({first, second, noTable}),
            bom +
                "GST workbook\nApril 2026\n\nParty,Value\n'=cmd,-12.50\n\n\"a,b\"\n"
                "\nHSN summary\nCode\n0713\n"
                "\n'=Notes\n");
}

TEST(SheetExports, PdfGivesAPagePerSheetWithATable) {
  const print::Fonts fonts;
  const XlsxSheet table{.name = "Sales",
                        .rows = {Row{XlsxText{"Sales", true}}, Row{}, Row{XlsxText{"Bill"}, XlsxText{"Total"}},
                                 Row{XlsxText{"INV-0001"}, XlsxNumber{1180.0, true}}},
                        .widths = {}};
  const XlsxSheet headerOnly{.name = "Products", .rows = {Row{XlsxText{"Products"}}, Row{}, Row{XlsxText{"Name"}}}, .widths = {}};
  const XlsxSheet noTable{.name = "Notes", .rows = {Row{XlsxText{"Notes"}}}, .widths = {}};
  const auto pages = [](const std::string& pdf) {
    std::size_t count = 0;
    for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1)) {
      // The page tree's node, /Type /Pages, also matches the shorter text, so the twelve-character
      // comparison leaves it out.
      if (pdf.compare(at, 12, "/Type /Pages") != 0) ++count;
    }
    return count;
  };
  const std::string pdf = SheetExports::pdf(fonts, {table, headerOnly, noTable}, "Sales");
  // Searching backwards from position 0 can match at the very start alone.
  ASSERT_EQ(pdf.rfind("%PDF", 0), 0u);
  EXPECT_EQ(pages(pdf), 2u);  // the header alone still makes a page; no table, no page
}

}  // namespace
}  // namespace tamvio::features::reports
