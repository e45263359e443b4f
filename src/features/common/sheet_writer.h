#pragma once
// Plain rows of texts as a CSV file: the import page's sample sheets and its
// list of rows with problems, and every list of a period's bundle. UTF-8
// with a byte-order mark, fields joined by ",", every row (the last too)
// ended by CR LF. The texts come from any device, so a field that a
// spreadsheet would run as a formula gets an apostrophe (domain CsvField).
#include <string>
#include <vector>

namespace tamvio::features::reports {

struct SheetWriter {
  // Rows may differ in length.
  static std::string csv(const std::vector<std::vector<std::string>>& rows);
};

}  // namespace tamvio::features::reports
