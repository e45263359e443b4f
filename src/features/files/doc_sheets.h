#pragma once
// A report document as one workbook sheet in the layout the sheet writers
// read (title, subtitle, an empty row, then each section's title, headers
// and rows), so that a page sharing a document as a workbook or a PDF
// writes the same figures its CSV holds.
#include "data/export/xlsx_writer.h"
#include "domain/reports/report_doc.h"

namespace tamvio::features::reports {

// Money cells as money numbers, whole numbers as numbers, the rest as texts
// (their CSV form); headers bold.
data::exporting::XlsxSheet docSheet(const domain::reports::ReportDoc& doc);

}  // namespace tamvio::features::reports
