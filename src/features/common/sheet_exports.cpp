/*
 * Turns report sheets into CSV text or a PDF with one section per table. Both expect the same row
 * layout: a title block of non-empty rows, one empty row, then the table with its header first.
 * titleRows finds where the block ends, and both exports count on from there. Cells become text
 * through csvText or pdfText, which share paiseOf and plainNumber and differ only in how they show
 * money. Money is rounded to whole paise before it is formatted, so both outputs show the same
 * amount.
 */
#include "features/common/sheet_exports.h"

#include <charconv>
#include <cmath>

#include "core/money.h"
#include "data/documents/document_pdfs.h"
#include "domain/reports/report_doc.h"
#include "print/document.h"

namespace tamvio::features::reports {
namespace {

using data::exporting::XlsxCell;
using data::exporting::XlsxNumber;
using data::exporting::XlsxSheet;
using data::exporting::XlsxText;
using Row = std::vector<std::optional<XlsxCell>>;

// Both callers handle whole numbers before they come here, so large integers do not lose digits in
// a double.
double valueOf(const XlsxNumber& number) {
  return std::visit([](auto value) { return static_cast<double>(value); }, number.value);
}

// Rounded to paise, halves away from zero.
std::int64_t paiseOf(const XlsxNumber& number) {
  // Whole rupees are multiplied as integers and never pass through a double.
  if (const auto* whole = std::get_if<std::int64_t>(&number.value)) return *whole * 100;
  // 0.125 becomes 12.5 and then 13 paise; -0.125 becomes -13.
  return static_cast<std::int64_t>(std::llround(valueOf(number) * 100.0));
}

std::string plainNumber(const XlsxNumber& number) {
  if (const auto* whole = std::get_if<std::int64_t>(&number.value)) return std::to_string(*whole);
  const double value = valueOf(number);
  // Infinity and NaN leave the cell blank.
  if (!std::isfinite(value)) return {};
  // Keeps whole values out of exponent form: to_chars would write 1000000.0 as "1e+06", this gives
  // "1000000". The bound keeps the cast well inside the range of int64.
  if (value == std::floor(value) && std::fabs(value) < 1e15) return std::to_string(static_cast<std::int64_t>(value));
  char text[40];
  // Writes the shortest text that reads back as the same double, with a point in every locale: 2.5
  // gives "2.5". No terminating zero is written, so the string is built from the end pointer.
  const auto written = std::to_chars(text, text + sizeof text, value);
  return std::string(text, written.ptr);
}

std::string rupeeDigits(std::int64_t paise) {
  // Negated as unsigned, because the lowest int64 has no positive counterpart. For -5 the size is
  // 5 and the result "-0.05"; the sign is added separately, as 5 / 100 is 0 and would lose it.
  const std::uint64_t size = paise < 0 ? 0 - static_cast<std::uint64_t>(paise) : static_cast<std::uint64_t>(paise);
  std::string out = paise < 0 ? "-" : "";
  out += std::to_string(size / 100) + ".";
  if (size % 100 < 10) out += "0";
  out += std::to_string(size % 100);
  return out;
}

// Empty means no cells at all; a row of blank cells does not end the title block.
bool emptyRow(const Row& row) { return row.empty(); }

// The rows of the title block: the leading rows that are not empty.
std::size_t titleRows(const XlsxSheet& sheet) {
  // Gives the number of rows when no empty row follows, which the callers take as a sheet without
  // a table.
  std::size_t count = 0;
  while (count < sheet.rows.size() && !emptyRow(sheet.rows[count])) ++count;
  return count;
}

bool boldCell(const std::optional<XlsxCell>& cell) {
  if (!cell) return false;
  return std::visit([](const auto& value) { return value.bold; }, *cell);
}

std::string csvLine(const Row& row) {
  std::string line;
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (i > 0) line += ',';
    line += domain::reports::ReportDoc::csvQuote(SheetExports::csvText(row[i]));
  }
  return line + "\n";
}

constexpr print::Colour grey{0x61, 0x61, 0x61};
constexpr print::Colour headingFill{0xEE, 0xEE, 0xEE};
constexpr print::Colour betweenRows{0xE0, 0xE0, 0xE0};
constexpr print::Colour underTable{0xBD, 0xBD, 0xBD};

print::Block cellBlock(const std::string& text, bool bold, bool numeric) {
  return print::text(text, print::TextStyle{.size = 7, .bold = bold},
                     print::TextOptions{.align = numeric ? print::Align::end : print::Align::start});
}

}  // namespace

// Money has two decimals and neither symbol nor grouping: 123456 paise give "1234.56". Quoting is
// left to csvLine.
std::string SheetExports::csvText(const std::optional<XlsxCell>& cell) {
  if (!cell) return {};
  if (const auto* text = std::get_if<XlsxText>(&*cell)) return text->text;
  const auto& number = std::get<XlsxNumber>(*cell);
  return number.money ? rupeeDigits(paiseOf(number)) : plainNumber(number);
}

std::string SheetExports::pdfText(const std::optional<XlsxCell>& cell) {
  if (!cell) return {};
  if (const auto* text = std::get_if<XlsxText>(&*cell)) return text->text;
  const auto& number = std::get<XlsxNumber>(*cell);
  if (!number.money) return plainNumber(number);
  const std::int64_t paise = paiseOf(number);
  // Formatted from the size alone, so that the minus can go in front of the digits after the rupee
  // sign is cut out.
  std::string shown = core::Money(paise < 0 ? -paise : paise).format();
  const std::string rupee = "\u20B9";
  if (const auto at = shown.find(rupee); at != std::string::npos) shown.erase(at, rupee.size());
  return (paise < 0 ? "-" : "") + shown;
}

std::string SheetExports::csv(const std::vector<XlsxSheet>& sheets) {
  // The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding.
  std::string out = "\xEF\xBB\xBF";
  for (std::size_t s = 0; s < sheets.size(); ++s) {
    const XlsxSheet& sheet = sheets[s];
    std::size_t from = 0;
    // The first sheet is written whole, title block included. Later ones get a blank line and
    // their name instead of the block: with two title rows, row 2 is the empty one and writing
    // starts at row 3.
    if (s > 0) {
      out += "\n" + domain::reports::ReportDoc::csvQuote(sheet.name) + "\n";
      // A title block not followed by an empty row leaves no table.
      const std::size_t title = titleRows(sheet);
      from = title < sheet.rows.size() ? title + 1 : sheet.rows.size();
    }
    for (std::size_t r = from; r < sheet.rows.size(); ++r) out += csvLine(sheet.rows[r]);
  }
  return out;
}

std::string SheetExports::pdf(const print::Fonts& fonts, const std::vector<XlsxSheet>& sheets, const std::string& title) {
  print::Document document(data::documents::DocumentPdfs::info(title));
  const print::PageFormat page = print::PageFormat::a4().landscape().withMargins(print::Insets::all(24));
  bool anyPage = false;
  for (const XlsxSheet& sheet : sheets) {
    const std::size_t titleCount = titleRows(sheet);
    // Skips the empty row: two title rows put the header at index 3. Without an empty row this
    // lies past the end and the sheet is passed over.
    const std::size_t headerAt = titleCount + 1;
    if (headerAt >= sheet.rows.size()) continue;  // no table part: no page
    const Row& header = sheet.rows[headerAt];
    const std::size_t columns = header.size();
    if (columns == 0) continue;
    // One number anywhere below the header aligns the whole column to the end, heading included.
    // The header sets the column count, so cells beyond it are ignored here and in the table.
    std::vector<bool> numeric(columns, false);
    for (std::size_t r = headerAt + 1; r < sheet.rows.size(); ++r) {
      const Row& row = sheet.rows[r];
      for (std::size_t c = 0; c < row.size() && c < columns; ++c) {
        if (row[c] && std::holds_alternative<XlsxNumber>(*row[c])) numeric[c] = true;
      }
    }
    std::vector<print::Block> content;
    for (std::size_t r = 0; r < titleCount; ++r) {
      // front() is valid because titleRows counts only rows that have cells; any further cells of
      // a title row are not printed.
      const std::string line = pdfText(sheet.rows[r].front());
      content.push_back(r == 0 ? print::text(line, print::TextStyle{.size = 12, .bold = true})
                               : print::text(line, print::TextStyle{.size = 8, .colour = grey}));
    }
    content.push_back(print::space(0, 10));
    print::Table table;
    table.columns.assign(columns, print::Width::content());
    table.cellPadding = print::Insets::symmetric(2, 3);
    table.betweenRows = print::Stroke{0.5, betweenRows};
    print::TableRow heading;
    heading.fill = headingFill;
    for (std::size_t c = 0; c < columns; ++c) heading.cells.push_back(cellBlock(pdfText(header[c]), true, numeric[c]));
    table.heading.push_back(std::move(heading));
    for (std::size_t r = headerAt + 1; r < sheet.rows.size(); ++r) {
      const Row& row = sheet.rows[r];
      if (emptyRow(row)) continue;
      bool bold = false;
      // A single bold cell makes the whole row bold.
      for (const auto& cell : row) bold = bold || boldCell(cell);
      print::TableRow line;
      for (std::size_t c = 0; c < columns; ++c) {
        // A row shorter than the header is filled up with empty cells, so each table row has the
        // same number of columns.
        line.cells.push_back(cellBlock(c < row.size() ? pdfText(row[c]) : std::string(), bold, numeric[c]));
      }
      table.rows.push_back(std::move(line));
    }
    // The closing rule goes under the last row, or under the heading when the table has no rows.
    if (!table.rows.empty()) table.rows.back().ruleBelow = print::Stroke{0.5, underTable};
    else table.heading.back().ruleBelow = print::Stroke{0.5, underTable};
    content.push_back(print::table(std::move(table)));
    document.add(print::Section{.format = page, .content = std::move(content)});
    anyPage = true;
  }
  // A document needs a page: sheets without a table give one empty page.
  if (!anyPage) document.add(print::Section{.format = page, .content = {print::space(0, 0)}});
  return document.render(fonts);
}

}  // namespace tamvio::features::reports
