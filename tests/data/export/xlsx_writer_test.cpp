// Workbooks from the writer, read back by openpyxl (a reader nobody here
// wrote) and checked in their parts' own text.
#include "data/export/xlsx_writer.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace tamvio::data::exporting {
namespace {

using Row = std::vector<std::optional<XlsxCell>>;

// One part of a written workbook, inflated.
std::string partOf(const std::string& workbook, const std::string& name) {
  // libzip reads the workbook straight from the string's memory. The 0 passed as the free flag
  // leaves that memory with the string, which must therefore outlive the archive.
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(workbook.data(), workbook.size(), 0, &error);
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
  // An ASSERT cannot be used in a function that returns a value, so the failure is recorded here
  // and the next line leaves with an empty text.
  EXPECT_NE(archive, nullptr);
  if (archive == nullptr) return {};
  std::string text;
  // A name the archive does not hold gives an empty text, so a caller's search for its content
  // fails with a plain message.
  if (zip_file_t* file = zip_fopen(archive, name.c_str(), 0)) {
    char chunk[4096];
    // The count is signed because zip_fread returns -1 on an error. The loop ends on that as well
    // as on 0 at the end of the part.
    zip_int64_t got;
    while ((got = zip_fread(file, chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<std::size_t>(got));
    zip_fclose(file);
  }
  // Discarding closes the archive without trying to write it back, and releases the source it took
  // over when it was opened.
  zip_discard(archive);
  return text;
}

// The names are listed by index, which is their order in the archive. A lookup by name would not
// show that order.
std::vector<std::string> partNames(const std::string& workbook) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(workbook.data(), workbook.size(), 0, &error);
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
  std::vector<std::string> names;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    // The name is copied into a string, because the pointer belongs to the archive and is no
    // longer valid once that is discarded.
    names.emplace_back(zip_get_name(archive, static_cast<zip_uint64_t>(i), 0));
  }
  zip_discard(archive);
  return names;
}

// The first python3 that has openpyxl: the one on the path, else the system's.
std::string pythonWithOpenpyxl() {
  for (const std::string python : {"python3", "/usr/bin/python3"}) {
    // The import itself is the probe: exit status 0 means that both the interpreter and the module
    // are there. Its output is silenced so that a failed attempt does not clutter the test log.
    if (std::system((python + " -c 'import openpyxl' >/dev/null 2>&1").c_str()) == 0) return python;
  }
  // An empty name tells the tests to skip themselves.
  return {};
}

// What openpyxl reads from the file: per sheet its title and every cell
// with its value, number format and boldness.
nlohmann::json readWithOpenpyxl(const std::string& python, const std::string& workbook) {
  // The process id keeps test processes that run at the same time out of each other's files.
  const auto folder = std::filesystem::temp_directory_path() / ("tamvio-xlsx-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto file = folder / "book.xlsx";
  const auto out = folder / "read.json";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // Python opens the file. Binary mode keeps the zip bytes as they are.
  std::ofstream(file, std::ios::binary) << workbook;
  // Cells come row by row from left to right, so the result can be compared as an ordered list. A
  // cell without a value is skipped unless it is bold, so gaps leave no entry. Widths are reported
  // just for the columns that have a custom one.
  const std::string script =
      "import json, sys, openpyxl\n"
      "book = openpyxl.load_workbook(sys.argv[1])\n"
      "sheets = []\n"
      "for sheet in book.worksheets:\n"
      "    cells = []\n"
      "    for row in sheet.iter_rows():\n"
      "        for c in row:\n"
      "            if c.value is None and not c.font.b: continue\n"
      "            cells.append([c.coordinate, c.value, c.number_format, bool(c.font.b)])\n"
      "    widths = {k: v.width for k, v in sheet.column_dimensions.items() if v.customWidth}\n"
      "    sheets.append({'title': sheet.title, 'cells': cells, 'widths': widths})\n"
      "json.dump(sheets, open(sys.argv[2], 'w'))\n";
  // The script goes into a file, so its own quotes and line breaks need no escaping for the shell.
  const auto scriptFile = folder / "read.py";
  std::ofstream(scriptFile) << script;
  const std::string command = python + " '" + scriptFile.string() + "' '" + file.string() + "' '" + out.string() + "'";
  const int rc = std::system(command.c_str());
  nlohmann::json read;
  // The output is parsed only after a successful run. Otherwise the result stays null, whose size
  // is 0, and the callers' size assertions stop them before they index into it.
  if (rc == 0) read = nlohmann::json::parse(std::ifstream(out));
  // The folder is removed before the exit status is checked, so a workbook that could not be read
  // leaves nothing behind either.
  std::filesystem::remove_all(folder);
  EXPECT_EQ(rc, 0) << "openpyxl could not read the workbook";
  return read;
}

TEST(XlsxWriter, OpenpyxlReadsSheetsTextsNumbersMoneyAndBoldAsWritten) {
  const std::string python = pythonWithOpenpyxl();
  if (python.empty()) GTEST_SKIP() << "python3 with openpyxl is not installed";
  // The colon and the slash are not allowed in sheet names and each becomes a space, which gives
  // two spaces after Sales. Widths go by zero-based column: 0 is A and 2 is C, and B keeps the
  // default.
  XlsxSheet sales{"Sales: April/May", {}, {{0, 24.5}, {2, 12}}};
  sales.rows.push_back(Row{XlsxText{"Party", true}, XlsxText{"Bills", true}, XlsxText{"Amount", true}});
  // The markup characters must come back as text. 123456 paise are stored as 1234.56 with a money
  // format, not as a formatted string, so the cell can still be summed.
  sales.rows.push_back(Row{XlsxText{"राम & सन्स <1>"}, XlsxNumber{std::int64_t{12}}, XlsxNumber::paise(123456)});
  sales.rows.push_back(Row{XlsxText{"tab\there\nline"}, std::nullopt, XlsxNumber::paise(100000, true)});
  // An empty row still takes its number, so the next row's cells are found at A5 and not at A4.
  sales.rows.push_back(Row{});
  // The two flags are money and then bold, so -2.5 keeps the general format and reads back bold.
  // 1e20 does not fit a 64-bit integer, so the JSON library holds it as a double on both sides of
  // the comparison.
  sales.rows.push_back(Row{XlsxNumber{0.1}, XlsxNumber{-2.5, false, true}, XlsxNumber{1e20}});
  // XML 1.0 has no way to hold these two control characters, so they are dropped and the text
  // reads back as xy. Written through, they would make the sheet unreadable.
  XlsxSheet second{"Stock", {Row{XlsxText{"x\f\x01y"}}}, {}};

  const nlohmann::json read = readWithOpenpyxl(python, XlsxWriter::build({sales, second}));
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0]["title"], "Sales  April May");
  EXPECT_EQ(read[1]["title"], "Stock");
  const nlohmann::json expected = nlohmann::json::parse(R"([
    ["A1", "Party", "General", true], ["B1", "Bills", "General", true], ["C1", "Amount", "General", true],
    ["A2", "राम & सन्स <1>", "General", false], ["B2", 12, "General", false], ["C2", 1234.56, "#,##0.00", false],
    ["A3", "tab\there\nline", "General", false], ["C3", 1000, "#,##0.00", true],
    ["A5", 0.1, "General", false], ["B5", -2.5, "General", true], ["C5", 100000000000000000000, "General", false]
  ])");
  EXPECT_EQ(read[0]["cells"], expected) << read[0]["cells"].dump();
  EXPECT_EQ(read[0]["widths"], nlohmann::json::parse(R"({"A": 24.5, "C": 12.0})"));
  EXPECT_EQ(read[1]["cells"], nlohmann::json::parse(R"([["A1", "xy", "General", false]])"));
}

// These are texts an XML round trip easily changes. A parser turns a raw carriage return into a
// line feed, and spaces at the ends are lost unless they are marked as preserved.
TEST(XlsxWriter, TextsReadBackUnchanged) {
  const std::string python = pythonWithOpenpyxl();
  if (python.empty()) GTEST_SKIP() << "python3 with openpyxl is not installed";
  const std::vector<std::string> texts{
      "a\rb",         "line\r\nend\r", "\xEF\xBB\xBFleading mark", "inner\xEF\xBB\xBFmark",
      "  both ends  ", "\ttab first",   "\nline first",
  };
  XlsxSheet sheet{"Texts", {}, {}};
  // One text per row, so entry i of the cells read back belongs to text i.
  for (const std::string& text : texts) sheet.rows.push_back(Row{XlsxText{text}});
  const nlohmann::json read = readWithOpenpyxl(python, XlsxWriter::build({sheet}));
  ASSERT_EQ(read.size(), 1u);
  // The count is asserted first, because a dropped cell would shift all later comparisons and let
  // the loop read past the end.
  ASSERT_EQ(read[0]["cells"].size(), texts.size()) << read[0]["cells"].dump();
  // Index 1 is the value in the reader's list of coordinate, value, format and boldness.
  for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(read[0]["cells"][i][1], texts[i]) << i;
}

TEST(XlsxWriter, PartsComeInTheirFixedOrder) {
  const std::string workbook = XlsxWriter::build({XlsxSheet{"A", {}, {}}, XlsxSheet{"B", {}, {}}});
  EXPECT_EQ(partNames(workbook),
            (std::vector<std::string>{"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml",
                                      "xl/_rels/workbook.xml.rels", "xl/styles.xml", "xl/worksheets/sheet1.xml",
                                      "xl/worksheets/sheet2.xml"}));
  // The declaration must be the very first thing in the part; XML allows nothing before it, not
  // even a space.
  const std::string styles = partOf(workbook, "xl/styles.xml");
  EXPECT_TRUE(styles.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<styleSheet"))
      << styles.substr(0, 120);
  const std::string rels = partOf(workbook, "xl/_rels/workbook.xml.rels");
  // With two sheets in the book the styles relation carries rId3, so this id moves with the number
  // of sheets.
  EXPECT_NE(rels.find("Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\""),
            std::string::npos)
      << rels;
  // A sheet without rows still has its sheet data.
  EXPECT_NE(partOf(workbook, "xl/worksheets/sheet1.xml").find("<sheetData/>"), std::string::npos);
}

// The XML is compared exactly, because openpyxl's view hides whether an empty cell was written or
// left out. An empty plain text and a gap write nothing, while an empty bold text is written for
// its style. References keep the later cells in place, so -7 stays in column D.
TEST(XlsxWriter, CellsAreWrittenByTheirKind) {
  XlsxSheet sheet{"S", {}, {}};
  sheet.rows.push_back(Row{XlsxText{""}, XlsxText{"", true}, std::nullopt, XlsxNumber{std::int64_t{-7}}});
  sheet.rows.push_back(Row{});
  // A third is written with the digits that read back to the same double. The money style is
  // s="2". NaN has no number form in a sheet, so its cell is left out even though it has a style.
  sheet.rows.push_back(Row{XlsxNumber{1.0 / 3}, XlsxNumber{5.0, true}, XlsxNumber{std::nan(""), true}});
  const std::string xml = partOf(XlsxWriter::build({sheet}), "xl/worksheets/sheet1.xml");
  const std::string data = xml.substr(xml.find("<sheetData>"));
  EXPECT_EQ(data,
            "<sheetData>"
            "<row r=\"1\"><c r=\"B1\" t=\"inlineStr\" s=\"1\"><is><t xml:space=\"preserve\"></t></is></c>"
            "<c r=\"D1\"><v>-7</v></c></row>"
            "<row r=\"2\"/>"
            "<row r=\"3\"><c r=\"A3\"><v>0.3333333333333333</v></c><c r=\"B3\" s=\"2\"><v>5</v></c></row>"
            "</sheetData></worksheet>");
}

TEST(XlsxWriter, NamesAndReferences) {
  struct Case {
    std::string name;
    std::string written;
  };
  // Names are cut to Excel's 31 characters, counted as code points and not as bytes: the Hindi
  // name keeps 31 of them, which take 83 bytes in UTF-8. A name made up of forbidden characters
  // and spaces is empty after trimming and becomes Sheet.
  const std::vector<Case> names = {
      {"Sales register for the whole year 2025", "Sales register for the whole ye"},
      {" :[*]? /\\ ", "Sheet"},
      {"  GST  ", "GST"},
      {"बिक्री का पूरा रजिस्टर पूरे साल का हिसाब", "बिक्री का पूरा रजिस्टर पूरे साल"},
  };
  for (const Case& c : names) EXPECT_EQ(XlsxWriter::sheetName(c.name), c.written) << c.name;
  // The column counts from 0 and the row from 1. Letters have no zero digit, so 25 is Z, 26 is AA,
  // and 702 = 26 + 26 x 26 is the first column with three letters.
  EXPECT_EQ(XlsxWriter::reference(0, 1), "A1");
  EXPECT_EQ(XlsxWriter::reference(25, 2), "Z2");
  EXPECT_EQ(XlsxWriter::reference(26, 3), "AA3");
  EXPECT_EQ(XlsxWriter::reference(27, 3), "AB3");
  EXPECT_EQ(XlsxWriter::reference(702, 1), "AAA1");
  // The ampersand is allowed in a sheet name, so it is kept and has to be escaped inside the
  // attribute.
  const std::string workbook = partOf(XlsxWriter::build({XlsxSheet{"P&L", {}, {}}}), "xl/workbook.xml");
  EXPECT_NE(workbook.find("name=\"P&amp;L\""), std::string::npos) << workbook;
}

}  // namespace
}  // namespace tamvio::data::exporting
