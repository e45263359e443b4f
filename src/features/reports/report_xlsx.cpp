// The workbook writer: the document as one sheet, in the CSV's walk order.
#include "data/export/xlsx_writer.h"
#include "features/reports/report_writers.h"

namespace tamvio::features::reports {

using namespace domain::reports;

using data::exporting::XlsxCell;
using data::exporting::XlsxNumber;
using data::exporting::XlsxSheet;
using data::exporting::XlsxText;
using data::exporting::XlsxWriter;

namespace {

using SheetRow = std::vector<std::optional<XlsxCell>>;

// Turns a report document into the rows of one sheet and has the workbook writer build the file.
// ValueCell has an overload for each kind of cell that becomes a real number, and valueCell sends
// the other kinds to their CSV text. toXlsx then adds the rows from top to bottom, with an empty
// row before each block.
struct ValueCell {
  XlsxCell operator()(const MoneyCell& c) const { return XlsxNumber::paise(c.paise); }
  XlsxCell operator()(const NumberCell& c) const { return XlsxNumber{c.value}; }
  // The cast comes before the division, which would otherwise drop the decimals: 1500 milli
  // becomes 1.5.
  XlsxCell operator()(const QtyCell& c) const { return XlsxNumber{static_cast<double>(c.milli) / 1000.0}; }
  XlsxCell operator()(const PercentCell& c) const {
    // A percentage that is not known gives an empty text cell, so that it is not read as 0. A
    // known one of 1850 basis points becomes 18.5.
    if (!c.bp) return XlsxText{};
    return XlsxNumber{static_cast<double>(*c.bp) / 100.0};
  }
};

XlsxCell valueCell(const Cell& cell) {
  return std::visit(
      [&cell](const auto& kind) -> XlsxCell {
        using Kind = std::decay_t<decltype(kind)>;
        // Asks at compile time whether ValueCell has an overload for this kind, so adding an
        // overload is enough to turn a kind from text into a number. The lambda names its return
        // type because std::visit needs the same one for every kind.
        if constexpr (std::is_invocable_v<ValueCell, const Kind&>) {
          return ValueCell{}(kind);
        } else {
          return XlsxText{cell.csv()};  // dates as dd/MM/yyyy, codes with their TAB
        }
      },
      cell.value());
}

SheetRow textRow(const std::string& text, bool bold) { return {XlsxCell{XlsxText{text, bold}}}; }

}  // namespace

std::string toXlsx(const ReportDoc& doc) {
  // The writer cleans the name: refused characters as spaces, 31 characters at most.
  XlsxSheet sheet{.name = doc.title, .rows = {}, .widths = {{0, 24}, {1, 20}, {2, 16}, {3, 40}}};
  auto& rows = sheet.rows;
  rows.push_back(textRow(doc.title, true));
  // Written even when the subtitle is empty, so the blocks below start at the same row either way.
  rows.push_back(textRow(doc.subtitle, false));
  if (!doc.summary.empty()) {
    rows.emplace_back();
    for (const SummaryLine& s : doc.summary) rows.push_back({XlsxCell{XlsxText{s.label}}, valueCell(s.cell)});
  }
  for (const ReportSection& section : doc.sections) {
    // A section without rows still gets its title and headings, unlike in the PDF.
    rows.emplace_back();
    rows.push_back(textRow(section.title, true));
    SheetRow headers;
    for (const std::string& h : section.headers) headers.emplace_back(XlsxText{h, true});
    rows.push_back(std::move(headers));
    for (const std::vector<Cell>& row : section.rows) {
      SheetRow cells;
      cells.reserve(row.size());
      for (const Cell& cell : row) cells.emplace_back(valueCell(cell));
      rows.push_back(std::move(cells));
    }
  }
  for (const std::string& note : doc.notes) {
    rows.emplace_back();
    rows.push_back(textRow(note, false));
  }
  return XlsxWriter::build({sheet});
}

}  // namespace tamvio::features::reports
