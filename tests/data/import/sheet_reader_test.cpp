// Sheets read as the import expects them: delimited text with its delimiter
// and quoting rules, and the first worksheet of workbooks written by other
// programs, gaps, cell kinds and crafted positions included.
#include "data/import/sheet_reader.h"
#include "zip_parts.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zip.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tamvio::data::import {
namespace {

using Rows = SheetRows;
using testing::zipOf;

// Turns the outcome into one word, so that a refusal and a success can be compared in the same
// way. Exceptions of other types pass through and fail the test, so a crash in parsing is not
// mistaken for a refusal.
std::string reason(const std::function<void()>& call) {
  try {
    call();
  } catch (const UnreadableSheet& refused) {
    return refused.reason();
  }
  return "read";
}

// Wraps bare rows in the smallest worksheet, so a test can show just the cells it is about.
std::string worksheet(const std::string& sheetData) {
  return "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + sheetData +
         "</sheetData></worksheet>";
}

// A file that cannot be opened gives an empty string, which then fails in the reader under test.
std::string fixture(const std::string& name) {
  std::ifstream file(std::string(TAMVIO_TEST_DATA) + "/fixtures/" + name, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

TEST(SheetReaderCsv, DelimiterQuotingAndLineBreaks) {
  struct Case {
    const char* label;
    std::string text;
    Rows rows;
  };
  // The delimiter is chosen by counting on the first line alone. Two semicolons against one comma
  // pick the semicolon, and a line with neither falls back to the comma, so x;y below it stays one
  // cell. A final line break adds no row, while an empty line in the middle is a row with one
  // empty cell.
  const std::vector<Case> cases = {
      {"two semicolons beat one comma", "a;b;c,d\n1;2;3,4", {{"a", "b", "c,d"}, {"1", "2", "3,4"}}},
      {"a tie keeps the comma", "a,b;c\n", {{"a", "b;c"}}},
      {"tab", "a\tb\tc,d\n1\t2", {{"a", "b", "c,d"}, {"1", "2"}}},
      {"no delimiter on the first line", "name\nx;y", {{"name"}, {"x;y"}}},
      {"quotes on the first line are counted too", "\"a;b\",c,d\n", {{"a;b", "c", "d"}}},
      {"a quoted line break and doubled quotes", "\"He said \"\"hi\"\"\nthere\",2\n",
       {{"He said \"hi\"\nthere", "2"}}},
      {"carriage return with line feed", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
      {"carriage return alone", "a,b\rc,d", {{"a", "b"}, {"c", "d"}}},
      {"text after a closing quote joins the field", "\"ab\"cd,e", {{"abcd", "e"}}},
      {"a quote inside a field is a character", "5\" pipe,x", {{"5\" pipe", "x"}}},
      {"an empty line in the middle", "a\n\nb\n", {{"a"}, {""}, {"b"}}},
      {"empty fields keep their place", ",x,\n", {{"", "x", ""}}},
      {"cells are not trimmed", " a , b ", {{" a ", " b "}}},
      {"an open quote runs to the end", "\"a,b\nc", {{"a,b\nc"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(SheetReader::csv(c.text), c.rows) << c.label;
}

TEST(SheetReaderRead, TextDecodingAndBlankRows) {
  // The byte order mark must go before the first cell is read, or the heading would not equal Name
  // when columns are matched.
  EXPECT_EQ(SheetReader::read("\xEF\xBB\xBFName,Rate\nसाबुन,45\n", "items.csv"),
            (Rows{{"Name", "Rate"}, {"साबुन", "45"}}));
  // Not UTF-8: each byte is one Latin-1 character.
  EXPECT_EQ(SheetReader::read("Caf\xE9;Cr\xE8me\n", "export.csv"), (Rows{{"Café", "Crème"}}));
  // Rows holding nothing but blanks are dropped here, although the plain CSV step keeps them. The
  // last row has a value, so its empty first cell stays and c remains in the second column.
  EXPECT_EQ(SheetReader::read("a,b\n , \n\n,c\n", "x.csv"), (Rows{{"a", "b"}, {"", "c"}}));
  // Delimiters and spaces alone count as no content, so this file is refused just like one of zero
  // bytes.
  EXPECT_EQ(reason([] { SheetReader::read(" ,\t\n\n", "blank.csv"); }), "empty");
  EXPECT_EQ(reason([] { SheetReader::read("", "none.txt"); }), "empty");
}

// An old .xls name is refused by its ending, in either case, whatever the bytes are. Otherwise an
// .xlsx name or the zip signature at the start sends the file to the workbook reader, so a renamed
// workbook opens and a damaged one is not shown as garbled text.
TEST(SheetReaderRead, TheNameAndTheFirstBytesChooseTheReader) {
  const std::string book = fixture("openpyxl_items.xlsx");
  EXPECT_EQ(reason([] { SheetReader::read("PK anything", "OLD.XLS"); }), "xls");
  EXPECT_EQ(reason([] { SheetReader::read("a,b\n", "items.xlsx"); }), "broken");
  EXPECT_EQ(reason([] { SheetReader::read("PK\x03\x04 cut short", "items.csv"); }), "broken");
  EXPECT_EQ(SheetReader::read(book, "items.csv").front().front(), "Name");
  // Five rows, where the same fixture read directly as a sheet has six: the empty row in its
  // middle is dropped on this path.
  EXPECT_EQ(SheetReader::read(book, "items.XLSX").size(), 5u);
}

TEST(SheetReaderXlsx, AWorkbookSavedByOpenpyxl) {
  const Rows rows = SheetReader::xlsxSheet(fixture("openpyxl_items.xlsx"));
  // Serial 45413 is 1 May 2024 and 0.75 of a day is 18:00; the reader leaves both as numbers. Rows
  // are as long as their last cell, so their lengths differ, and a row with no cells is kept as an
  // empty one to hold its place.
  const Rows expected = {
      {"Name", "HSN", "Price", "Added", "Open", "In stock"},
      // A date is its serial day number and a time of day a fraction.
      {"Chai patti 250g", "0902", "120.5", "45413", "0.75", "TRUE"},
      {"साबुन", "", "45", "", "", "FALSE"},
      {},
      {"after a gap", "", "1234567.125"},
      // Only the merged range's first cell holds its value.
      {"merged"},
  };
  EXPECT_EQ(rows, expected);
}

TEST(SheetReaderXlsx, SharedStringsCellKindsAndGaps) {
  // Cells refer to these five entries by position from 0. Entry 1 is split into formatted runs,
  // whose texts are joined and whose formatting is ignored.
  const std::string shared =
      "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
      "<si><t>Rice</t></si><si><r><t>Basmati </t></r><r><rPr><b/></rPr><t>1kg</t></r></si>"
      "<si><t/></si><si><t>d</t></si><si><t>e</t></si></sst>";
  // The indexes 7, x and -1 point to no entry and give empty cells. Row 5 follows row 1, so three
  // empty rows fill the gap. The row without a number takes the next one, 6, and its cells without
  // references fill A to D in turn.
  const std::string sheet = worksheet(
      "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c><c r=\"C1\" t=\"s\"><v>7</v></c>"
      "<c r=\"D1\" t=\"s\"><v>x</v></c><c r=\"E1\" t=\"s\"><v>-1</v></c></row>"
      "<row r=\"5\"><c r=\"C5\"><v>1.0E3</v></c></row>"
      "<row><c t=\"inlineStr\"><is><t>in</t><r><t>line</t></r></is></c><c t=\"str\"><f>A1&amp;B1</f><v>RiceBasmati</v></c>"
      "<c t=\"e\"><v>#N/A</v></c><c t=\"b\"><v>0</v></c><c r=\"AA6\"><v>0.1</v></c></row>"
      "<row r=\"2\"><c r=\"B2\"></c></row>");
  const Rows rows = SheetReader::xlsxSheet(zipOf({{"xl/sharedStrings.xml", shared}, {"xl/worksheets/sheet1.xml", sheet}}));
  Rows expected = {{"Rice", "Basmati 1kg", "", "", ""}, {}, {}, {}, {"", "", "1000"}};
  Rows::value_type sixth = {"inline", "RiceBasmati", "#N/A", "FALSE"};
  // AA is the 27th column, so the row is padded to the 26 cells A to Z before the last value is
  // added.
  sixth.resize(26);
  sixth.push_back("0.1");
  expected.push_back(sixth);
  expected.push_back({"", ""});  // a row number below those read is appended as it is
  EXPECT_EQ(rows, expected);
}

TEST(SheetReaderXlsx, TheFirstSheetIsFoundThroughTheRelations) {
  // The first sheet listed points to rId7, which is the second relation, while sheet1.xml belongs
  // to the other sheet. A reader that went by file name or by the order of relations would return
  // the wrong one.
  const std::string workbook =
      "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
      "<sheet name=\"Data\" sheetId=\"1\" r:id=\"rId7\"/><sheet name=\"Other\" sheetId=\"2\" r:id=\"rId1\"/>"
      "</sheets></workbook>";
  const auto rels = [](const std::string& target) {
    return "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" Type=\"t\" Target=\"worksheets/sheet1.xml\"/>"
           "<Relationship Id=\"rId7\" Type=\"t\" Target=\"" + target + "\"/></Relationships>";
  };
  const std::string first = worksheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>first</t></is></c></row>");
  const std::string other = worksheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>other</t></is></c></row>");
  // Prefixed elements, as some programs write them.
  const std::string prefixed =
      "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><x:sheetData>"
      "<x:row r=\"1\"><x:c r=\"B1\"><x:v>3</x:v></x:c></x:row></x:sheetData></x:worksheet>";
  struct Case {
    const char* label;
    std::vector<std::pair<std::string, std::string>> parts;
    std::string expected;
  };
  // A plain target is resolved from the xl folder and one with a leading slash from the root of
  // the archive. If the part it names is not in the archive, or there is no workbook part,
  // sheet1.xml is tried next, and without that the file is broken.
  const std::vector<Case> cases = {
      {"relative target", {{"xl/workbook.xml", workbook}, {"xl/_rels/workbook.xml.rels", rels("worksheets/data.xml")},
        {"xl/worksheets/data.xml", first}, {"xl/worksheets/sheet1.xml", other}}, "first"},
      {"target from the root", {{"xl/workbook.xml", workbook}, {"xl/_rels/workbook.xml.rels", rels("/data/d.xml")},
        {"data/d.xml", first}, {"xl/worksheets/sheet1.xml", other}}, "first"},
      {"a missing target part falls back", {{"xl/workbook.xml", workbook},
        {"xl/_rels/workbook.xml.rels", rels("worksheets/gone.xml")}, {"xl/worksheets/sheet1.xml", other}}, "other"},
      {"no workbook part", {{"xl/worksheets/sheet1.xml", prefixed}}, "3"},
      {"no worksheet at all", {{"xl/workbook.xml", workbook}}, "broken"},
  };
  for (const Case& c : cases) {
    std::string got;
    try {
      const Rows rows = SheetReader::xlsxSheet(zipOf(c.parts));
      // The last cell identifies the sheet: the prefixed one has its value in B1, after an empty
      // cell for A1.
      got = rows.at(0).back();
    } catch (const UnreadableSheet& refused) {
      got = refused.reason();
    }
    EXPECT_EQ(got, c.expected) << c.label;
  }
}

TEST(SheetReaderXlsx, CraftedPositionsAndSizesAreBroken) {
  // Small limits make the edges cheap to reach: 64 KiB for a part once inflated, and memory for
  // 100,000 cells.
  const SheetLimits small{64 << 10, 100'000 * sizeof(std::string)};
  const auto read = [&](const std::string& sheetData) {
    return reason([&] { SheetReader::xlsxSheet(zipOf({{"xl/worksheets/sheet1.xml", worksheet(sheetData)}}), small); });
  };
  // These are the last row and column a sheet can have. The read succeeds, so the million skipped
  // rows are not charged a cell each; that budget would not cover them.
  EXPECT_EQ(read("<row r=\"1048576\"><c r=\"XFD1048576\"><v>1</v></c></row>"), "read");
  EXPECT_EQ(read("<row r=\"1048577\"><c><v>1</v></c></row>"), "broken");
  EXPECT_EQ(read("<row r=\"99999999999999999999\"><c><v>1</v></c></row>"), "read");  // not a number: the next row
  EXPECT_EQ(read("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>"), "broken");
  // This many letters, taken as a base-26 number, would overflow 64 bits, so the column limit has
  // to apply before the value can wrap into a valid one.
  EXPECT_EQ(read("<row r=\"1\"><c r=\"ZZZZZZZZZZZZZZZ1\"><v>1</v></c></row>"), "broken");
  // Rows each filled out to the last column: the budget, paid per cell, ends it.
  std::string wide;
  // A full row is 16,384 cells. Seven make 114,688 and pass the budget of 100,000, while six make
  // 98,304 and fit.
  for (int r = 1; r <= 7; ++r) wide += "<row><c r=\"XFD1\"><v>1</v></c></row>";
  EXPECT_EQ(read(wide), "broken");
  // The seven rows have identical text, so six sevenths of the length cuts exactly between two
  // rows.
  EXPECT_EQ(read(wide.substr(0, wide.size() / 7 * 6)), "read");
  // A part that inflates beyond the cap, however small its stored size.
  EXPECT_EQ(read(std::string(small.partBytes, ' ')), "broken");
  // The wrapper around the spaces takes a little over 100 bytes, so leaving 200 free keeps the
  // part under its cap.
  EXPECT_EQ(read(std::string(small.partBytes - 200, ' ')), "read");
}

// A book of a few kilobytes: one large shared string and `uses` cells in one
// column that each show it.
std::string bookSharing(std::size_t stringBytes, std::size_t uses) {
  std::string sheetData;
  // The cells carry no reference, so each falls into the first column of its own row.
  for (std::size_t r = 1; r <= uses; ++r) sheetData += "<row><c t=\"s\"><v>0</v></c></row>";
  const std::string shared = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>" +
                             std::string(stringBytes, 'x') + "</t></si></sst>";
  return zipOf({{"xl/sharedStrings.xml", shared}, {"xl/worksheets/sheet1.xml", worksheet(sheetData)}});
}

TEST(SheetReaderXlsx, ASharedStringCountsEveryTimeACellShowsIt) {
  // 300 uses of one MiB: far past the default budget, from a small file.
  const std::string book = bookSharing(1 << 20, 300);
  // The repeated letter compresses to almost nothing. The file's size therefore says little about
  // the memory it asks for, and a limit on the upload alone would not stop it.
  EXPECT_LT(book.size(), 64u << 10);
  EXPECT_EQ(reason([&] { SheetReader::xlsxSheet(book); }), "broken");

  // The budget is the bytes held: a cell and its text each count.
  const std::size_t oneUse = sizeof(std::string) + 1000;
  const struct {
    std::size_t budget;
    std::string expected;
  } cases[] = {{10 * oneUse, "read"}, {10 * oneUse - 1, "broken"}};
  for (const auto& c : cases) {
    EXPECT_EQ(reason([&] { SheetReader::xlsxSheet(bookSharing(1000, 10), {1 << 20, c.budget}); }), c.expected)
        << c.budget;
  }
}

// Reads the book with the address space capped a little above what the
// process holds now, and exits 0 when it is refused as broken.
[[noreturn]] void readWithLittleMemory(const std::string& book) {
  // The first number in statm is the total address space in pages. It is measured right before the
  // cap is set, so the room left does not depend on how large the test binary is.
  std::ifstream status("/proc/self/statm");
  std::size_t pages = 0;
  status >> pages;
  // 96 MiB on top of what is held is less than half of the 200 MiB of text that the test's book
  // asks for.
  const auto room = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (96u << 20);
  const rlimit cap{room, room};
  // The cap holds for the whole process, and its hard limit is lowered too, so this must run in a
  // child process that ends afterwards.
  setrlimit(RLIMIT_AS, &cap);
  try {
    SheetReader::xlsxSheet(book);
  } catch (const UnreadableSheet& refused) {
    // The exit code tells the outcomes apart: 0 for broken, 2 for another reason, and 3 below when
    // the book was read after all. An exception of another type, such as bad_alloc, leaves this
    // function and so does not end in 0.
    std::_Exit(refused.reason() == "broken" ? 0 : 2);
  }
  std::_Exit(3);
}

// A workbook that asks for more than the process may take is refused like
// any other broken file.
TEST(SheetReaderXlsxDeathTest, RunningOutOfMemoryIsABrokenSheet) {
  // In this style the child starts the test binary afresh instead of continuing from a fork, so it
  // measures its own memory and builds the book again.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string book = bookSharing(1 << 20, 200);
  EXPECT_EXIT(readWithLittleMemory(book), ::testing::ExitedWithCode(0), "");
}

TEST(SheetReaderXlsx, APartThatIsNotXmlIsAFormatError) {
  // The archive itself is sound and the XML stops in the middle. The exception type is checked
  // directly, since the helper above turns just one type into a word.
  EXPECT_THROW(SheetReader::xlsxSheet(zipOf({{"xl/worksheets/sheet1.xml", "<worksheet><sheetData><row>"}})),
               core::FormatError);
}

TEST(SheetReaderNumber, NumberTexts) {
  // Numbers become plain decimal text without an exponent and without the noise of binary
  // fractions. 1e-11 rounds to 0, and its negative loses the sign. A long integer shows the
  // double's digits, so ...678 ends in 680. Text that is not wholly a finite number, such as 1.5x
  // or inf, is returned as it was.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"12", "12"},         {"1.0E3", "1000"},          {"0.1", "0.1"},          {"12.5", "12.5"},
      {"-3", "-3"},         {"45413", "45413"},         {"0.75", "0.75"},        {"1e-11", "0"},
      {"-1e-11", "0"},      {"1E15", "1000000000000000"}, {"0.30000000000000004", "0.3"},
      {"123456789012345678", "123456789012345680"},      {"abc", "abc"},          {"", ""},
      {"inf", "inf"},       {"NaN", "NaN"},             {"1.5x", "1.5x"},        {"2.", "2"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(SheetReader::number(value), text) << value;
}

}  // namespace
}  // namespace tamvio::data::import
