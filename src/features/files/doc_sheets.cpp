/*
 * Lays a report document out as the rows and column widths of one workbook sheet. The title rows
 * come first, then one empty row, then the sections one under the other in shared columns. Values
 * pass through cellOf, which keeps figures as numbers.
 */
#include "features/files/doc_sheets.h"

namespace tamvio::features::reports {
namespace {

using data::exporting::XlsxCell;
using data::exporting::XlsxNumber;
using data::exporting::XlsxText;
using Row = std::vector<std::optional<XlsxCell>>;

std::optional<XlsxCell> cellOf(const domain::reports::Cell& cell) {
  if (const auto* money = std::get_if<domain::reports::MoneyCell>(&cell.value())) return XlsxNumber::paise(money->paise);
  if (const auto* number = std::get_if<domain::reports::NumberCell>(&cell.value())) {
    return XlsxNumber{number->value, false, false};
  }
  const std::string text = cell.csv();
  // An empty text becomes an empty cell rather than no cell, so the cells after it stay under
  // their own headers.
  if (text.empty()) return std::nullopt;
  return XlsxText{text, false};
}

}  // namespace

data::exporting::XlsxSheet docSheet(const domain::reports::ReportDoc& doc) {
  data::exporting::XlsxSheet sheet{.name = doc.title, .rows = {}, .widths = {}};
  sheet.rows.push_back(Row{XlsxText{doc.title, true}});
  if (!doc.subtitle.empty()) sheet.rows.push_back(Row{XlsxText{doc.subtitle, false}});
  sheet.rows.emplace_back();
  bool first = true;
  for (const auto& section : doc.sections) {
    // One table: a later section is set off by its title row.
    if (!first) {
      sheet.rows.emplace_back();
      sheet.rows.push_back(Row{XlsxText{section.title, true}});
    }
    Row header;
    for (const std::string& name : section.headers) header.emplace_back(XlsxText{name, true});
    // The first section writes its header row even when it has no names; a later one without
    // headers goes straight to its rows.
    if (first || !header.empty()) sheet.rows.push_back(std::move(header));
    for (const auto& cells : section.rows) {
      Row row;
      for (const auto& cell : cells) row.push_back(cellOf(cell));
      sheet.rows.push_back(std::move(row));
    }
    first = false;
  }
  // Widths follow the first section's headers alone: with four of them, columns 0 to 2 get 18 and
  // column 3 gets 60.
  for (std::size_t c = 0; c < (doc.sections.empty() ? 0 : doc.sections.front().headers.size()); ++c) {
    sheet.widths[static_cast<int>(c)] = c + 1 == doc.sections.front().headers.size() ? 60 : 18;
  }
  return sheet;
}

}  // namespace tamvio::features::reports
