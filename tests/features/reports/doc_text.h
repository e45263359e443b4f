#pragma once
// A report document as compact text, for comparing whole documents with one
// expected text: every summary line, section, header, cell and note, each
// cell with the letter of its kind (M money, N number, Q quantity, P percent,
// D date, T text, C code) before the text it shows.
#include <string>

#include "domain/reports/report_doc.h"

namespace tamvio::features::reports::testing {

inline std::string cellText(const domain::reports::Cell& cell) {
  static const char kinds[] = {'M', 'N', 'Q', 'P', 'D', 'T', 'C'};
  return std::string(1, kinds[cell.value().index()]) + ":" + cell.display();
}

inline std::string docText(const domain::reports::ReportDoc& doc) {
  using domain::reports::Tone;
  std::string out = "# " + doc.title + "\n" + doc.subtitle + "\n";
  for (const auto& line : doc.summary) {
    out += "= " + line.label + " | " + cellText(line.cell);
    if (line.big) out += " big";
    if (line.tone == Tone::good) out += " good";
    if (line.tone == Tone::bad) out += " bad";
    if (line.key) out += " {" + *line.key + "}";
    out += "\n";
  }
  for (const auto& section : doc.sections) {
    out += "## " + section.title;
    if (section.searchable) out += " [searchable]";
    if (section.billIds) out += " [bills " + std::to_string(section.billIds->size()) + "]";
    out += "\n|";
    for (const auto& header : section.headers) out += " " + header + " |";
    out += "\n";
    for (const auto& row : section.rows) {
      out += "|";
      for (const auto& cell : row) out += " " + cellText(cell) + " |";
      out += "\n";
    }
  }
  for (const auto& note : doc.notes) out += "! " + note + "\n";
  return out;
}

}  // namespace tamvio::features::reports::testing
