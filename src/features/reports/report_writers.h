#pragma once
// The workbook and PDF forms of a report document (its CSV is the
// document's own, ReportDoc::toCsv). Both walk the document in the CSV's
// order (title, subtitle, summary, sections, notes) and take every value
// from the cells, so the three files of one report hold the same figures.
// They only read the document and keep nothing; texts are written as they
// stand, so a document built with the English texts gives an English file.
#include <string>

#include "domain/reports/report_doc.h"

namespace tamvio::print {
class Fonts;
}
namespace tamvio::data::local {
struct BusinessData;
}

namespace tamvio::features::reports {

using domain::reports::ReportDoc;

// A complete workbook of one sheet named after the title (cleaned, 31
// characters at most), columns A to D 24, 20, 16 and 40 wide. Money cells are
// numbers in rupees in the format "#,##0.00"; numbers, quantities and
// percentages plain numbers; dates, texts and codes their CSV text.
std::string toXlsx(const ReportDoc& doc);

// A complete A4 PDF, 28 pt margins, flowing over as many pages as it needs:
// the shop's letterhead with the title in upper case and the subtitle, the
// summary lines (the big ones bold), one ruled table per section that has
// rows (a column right-aligned when its first cell is numeric), then the
// notes in grey. The fonts are the caller's, kept between documents; a
// failure of the fonts or the layout reaches the caller.
std::string toPdf(const ReportDoc& doc, const print::Fonts& fonts, const data::local::BusinessData& shop);

}  // namespace tamvio::features::reports
