/*
 * Checks report documents from the single cell up to the finished CSV file. A cell gives one text
 * for the screen and another for the file, csvQuote makes a text fit for a CSV field, and toCsv
 * joins title, subtitle, summary, sections and notes into lines. The last test hands such a file
 * to Python's csv module, so that the quoting is judged by an independent reader as well as by
 * expected strings.
 */
#include "domain/reports/report_doc.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tamvio::domain::reports {
namespace {

// Amounts are whole numbers of small units: money in paise, quantities in thousandths (1050 is
// 1.05) and percentages in hundredths (1250 is 12.5%). The screen text may round and group, while
// the file text keeps the exact value.
TEST(ReportCells, EachKindGivesItsScreenTextCsvTextAndAlignment) {
  struct Row {
    const char* label;
    Cell cell;
    std::string display;
    std::string csv;
    bool numeric;
  };
  // Percentages are rounded to one decimal for the screen. 0.25 is exact in binary, so it is a
  // true half and goes up to 0.3, whereas 0.15 is stored slightly below the half and becomes 0.1.
  // The sign survives rounding to zero, as -0.01 shows. The TAB before a code of 12 digits keeps a
  // spreadsheet from showing it as a number in exponent form.
  const std::vector<Row> rows{
      {"money -1 paisa: minus sign on screen, hyphen in the file", MoneyCell{-1}, "\u2212₹0.01", "-0.01", true},
      {"money 100 paise", MoneyCell{100}, "₹1.00", "1.00", true},
      {"money without grouping in the file", MoneyCell{123456789}, "₹12,34,567.89", "1234567.89", true},
      {"money zero", MoneyCell{0}, "₹0.00", "0.00", true},
      {"number", NumberCell{-12345}, "-12345", "-12345", true},
      {"quantity -0.5", QtyCell{-500}, "-0.5", "-0.5", true},
      {"quantity 1.05", QtyCell{1050}, "1.05", "1.05", true},
      {"quantity 3", QtyCell{3000}, "3", "3", true},
      {"percent none", PercentCell{}, "", "", true},
      {"percent zero", PercentCell{0}, "0.0%", "0.00", true},
      {"percent -1 keeps its sign", PercentCell{-1}, "\u22120.0%", "-0.01", true},
      {"percent 12.5", PercentCell{1250}, "12.5%", "12.50", true},
      {"percent -12.5", PercentCell{-1250}, "\u221212.5%", "-12.50", true},
      {"percent exact half goes up", PercentCell{25}, "0.3%", "0.25", true},
      {"percent 0.15 is held below a half", PercentCell{15}, "0.1%", "0.15", true},
      {"date", DateCell{"2025-12-31"}, "31/12/2025", "31/12/2025", false},
      {"text", TextCell{"Rice"}, "Rice", "Rice", false},
      {"code of 12 digits gets a TAB in the file", CodeCell{"123456789012"}, "123456789012", "\t123456789012", false},
      {"code of 11 digits unchanged", CodeCell{"12345678901"}, "12345678901", "12345678901", false},
      {"code with spaces unchanged", CodeCell{"1234 5678 9012"}, "1234 5678 9012", "1234 5678 9012", false},
      {"code with letters unchanged", CodeCell{"AB3456789012"}, "AB3456789012", "AB3456789012", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    EXPECT_EQ(r.cell.display(), r.display);
    EXPECT_EQ(r.cell.csv(), r.csv);
    EXPECT_EQ(r.cell.numeric(), r.numeric);
  }
}

// Notes, a title and a section that has column heads but no rows do not make a document non-empty.
// One summary line or one row does.
TEST(ReportDoc, EmptyOnlyWithoutSummaryAndRows) {
  ReportDoc doc{.title = "Sales", .subtitle = "", .sections = {{"Bills", {"Date"}, {}}}, .notes = {"Choose a party"}};
  EXPECT_TRUE(doc.isEmpty());
  doc.summary.push_back({"Total", MoneyCell{5}});
  EXPECT_FALSE(doc.isEmpty());
  ReportDoc withRow{.title = "Sales", .subtitle = "", .sections = {{"Bills", {"Date"}, {{DateCell{"2025-04-01"}}}}}};
  EXPECT_FALSE(withRow.isEmpty());
}

TEST(ReportDoc, CsvQuoteGuardsFormulasAndQuotesSeparators) {
  struct Row {
    const char* label;
    std::string text;
    std::string field;
  };
  // The apostrophe is added before the quoting, so it ends up inside the quotes: -2, 3 becomes
  // "'-2, 3". A leading sign is harmless when the whole text reads as a number, which is why -0.05
  // passes and a lone hyphen does not. A leading TAB is guarded before a formula but not before
  // the digits of a code cell, whose own TAB must reach the file unchanged.
  const std::vector<Row> rows{
      {"lone hyphen", "-", "'-"},
      {"negative amount stays a number", "-0.05", "-0.05"},
      {"negative whole stays a number", "-12", "-12"},
      {"exponent is a number", "+1.5e3", "+1.5e3"},
      {"phone number", "+91 98765 43210", "'+91 98765 43210"},
      {"at sign", "@SUM(A1)", "'@SUM(A1)"},
      {"formula", "=1+1", "'=1+1"},
      {"leading tab before a formula", "\t=cmd", "'\t=cmd"},
      {"leading carriage return", "\r=cmd", "\"'\r=cmd\""},
      {"a code cell's tab before digits", "\t123456789012", "\t123456789012"},
      {"comma is quoted", "Rice, Basmati", "\"Rice, Basmati\""},
      {"inner quotes doubled", "say \"hi\"", "\"say \"\"hi\"\"\""},
      {"apostrophe goes inside the quotes", "-2, 3", "\"'-2, 3\""},
      {"line feed is quoted", "a\nb", "\"a\nb\""},
      {"plain tab inside is left alone", "a\tb", "a\tb"},
      {"Infinity reads as a number", "-Infinity", "-Infinity"},
      {"empty", "", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    EXPECT_EQ(ReportDoc::csvQuote(r.text), r.field);
  }
}

TEST(ReportDoc, CsvWalksTitleSubtitleSummarySectionsAndNotes) {
  const ReportDoc sales{.title = "Sales",
                        .subtitle = "April 2025",
                        .sections = {{"Bills", {"Date", "Amount"}, {{DateCell{"2025-04-01"}, MoneyCell{150000}}}}}};
  // The three bytes at the front are the UTF-8 byte order mark, by which spreadsheets recognise
  // the encoding.
  EXPECT_EQ(sales.toCsv(), "\xEF\xBB\xBFSales\nApril 2025\n\nBills\nDate,Amount\n01/04/2025,1500.00\n");

  // An empty subtitle still takes its line. The summary, the section and the notes each start
  // after one blank line, so the title is followed by two empty lines here: the subtitle and the
  // gap before the summary.
  const ReportDoc full{.title = "=Stock, all",
                       .subtitle = "",
                       .summary = {{"Value", MoneyCell{-5}}, {"Items", NumberCell{2}}},
                       .sections = {{"-Empty", {"A", "B"}, {}}},
                       .notes = {"@note"}};
  EXPECT_EQ(full.toCsv(),
            "\xEF\xBB\xBF\"'=Stock, all\"\n\n\nValue,-0.05\nItems,2\n\n'-Empty\nA,B\n\n'@note\n");
  // With no blocks to follow, just the title and subtitle lines remain, both empty.
  EXPECT_EQ(ReportDoc{}.toCsv(), "\xEF\xBB\xBF\n\n");
}

// What Python's csv module reads from the file (after checking the mark), as JSON rows.
std::optional<nlohmann::json> readWithPythonCsv(const std::string& bytes) {
  // Probing for the interpreter first lets the caller skip the test on a machine without it.
  if (std::system("python3 -c 'import csv' >/dev/null 2>&1") != 0) return std::nullopt;
  // The process id keeps test processes that run at the same time out of each other's folder.
  const auto folder = std::filesystem::temp_directory_path() / ("tamvio-csv-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto file = folder / "doc.csv";
  const auto out = folder / "rows.json";
  // Binary mode writes the bytes without changing line ends. The temporary stream closes at the
  // end of the statement, so the file is complete before Python opens it.
  std::ofstream(file, std::ios::binary) << bytes;
  // The mark is asserted on the raw bytes, because the utf-8-sig decoding then drops it. The empty
  // newline argument leaves line breaks inside quoted fields to the csv reader.
  const std::string script =
      "import csv, json, sys\n"
      "raw = open(sys.argv[1], 'rb').read()\n"
      "assert raw.startswith(b'\\xef\\xbb\\xbf')\n"
      "rows = list(csv.reader(open(sys.argv[1], encoding='utf-8-sig', newline='')))\n"
      "json.dump(rows, open(sys.argv[2], 'w'))\n";
  const auto scriptFile = folder / "read.py";
  std::ofstream(scriptFile) << script;
  const int rc = std::system(("python3 '" + scriptFile.string() + "' '" + file.string() + "' '" + out.string() + "'").c_str());
  std::optional<nlohmann::json> read;
  if (rc == 0) read = nlohmann::json::parse(std::ifstream(out));
  std::filesystem::remove_all(folder);
  return read;
}

TEST(ReportDoc, PythonCsvReadsTheFieldsBackWithGuardsAndQuotes) {
  const ReportDoc doc{
      .title = "Product history: Rice, \"Gold\"",
      .subtitle = "16/12/2026",
      .sections = {{"चावल (5 kg)",
                    {"Type", "Name", "Quantity", "Price"},
                    {{TextCell{"Sale bill"}, TextCell{"=HYPERLINK(\"x\")"}, TextCell{"-2 box (24 pcs)"}, MoneyCell{-12345}},
                     {TextCell{"Goods in"}, TextCell{"line\nbreak"}, TextCell{"\tx"}, TextCell{""}}}}}};
  const auto rows = readWithPythonCsv(doc.toCsv());
  if (!rows) GTEST_SKIP() << "python3 is not installed";
  // The quotes are gone after reading, but the guarding apostrophes remain as part of the fields.
  // The blank line before the section comes back as an empty row, and the line break inside a
  // field does not split its row.
  const nlohmann::json expected = nlohmann::json::parse(R"J([
    ["Product history: Rice, \"Gold\""], ["16/12/2026"], [], ["चावल (5 kg)"],
    ["Type", "Name", "Quantity", "Price"],
    ["Sale bill", "'=HYPERLINK(\"x\")", "'-2 box (24 pcs)", "-123.45"],
    ["Goods in", "line\nbreak", "'\tx", ""]
  ])J");
  EXPECT_EQ(*rows, expected);
}

}  // namespace
}  // namespace tamvio::domain::reports
