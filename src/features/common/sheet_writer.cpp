/*
 * Gathers all rows into one string, so an empty list gives just the byte-order mark.
 */
#include "features/common/sheet_writer.h"

#include "domain/reports/csv_field.h"

namespace tamvio::features::reports {

std::string SheetWriter::csv(const std::vector<std::vector<std::string>>& rows) {
  std::string out = "\xEF\xBB\xBF";
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      // A row without fields still gets its line end.
      if (i > 0) out += ',';
      out += domain::reports::CsvField::plain(row[i]);
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace tamvio::features::reports
