#pragma once
// A workbook export's sheets written as one CSV file or one PDF, for a
// report shared as CSV or PDF instead of as a workbook. Both read a sheet
// as: a title block (leading rows that are not empty, the first cell of
// each), one empty row, the header row, then the data rows. Neither keeps
// its input; both return the file's bytes.
#include <string>
#include <vector>

#include "data/export/xlsx_writer.h"

namespace tamvio::print {
class Fonts;
}

namespace tamvio::features::reports {

struct SheetExports {
  // UTF-8 with a byte-order mark, lines ended by LF, fields through
  // ReportDoc::csvQuote. The first sheet whole; each later one as an empty
  // line, its name, then its rows after the title block and the empty row.
  static std::string csv(const std::vector<data::exporting::XlsxSheet>& sheets);
  // Landscape A4 with 24 pt margins, one flowing section per sheet that has
  // a table (its header repeated on every page); `title` is the PDF's title.
  static std::string pdf(const print::Fonts& fonts, const std::vector<data::exporting::XlsxSheet>& sheets,
                         const std::string& title);
  // A cell's text: money as rupees with two decimals ("1234.50" in the CSV,
  // "1,234.50" in the PDF), other numbers whole or in their shortest form.
  static std::string csvText(const std::optional<data::exporting::XlsxCell>& cell);
  static std::string pdfText(const std::optional<data::exporting::XlsxCell>& cell);
};

}  // namespace tamvio::features::reports
