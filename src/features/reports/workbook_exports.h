#pragma once
// The workbook exports of the report catalogue: the GST workbook (set-off
// and the return's tables), the sales and purchase registers with their
// optional columns and product sheet, and the item sales summary. Each is
// an ExcelExport made once: the options the report screen offers and the
// builder that reads the report queries and returns the sheets. Sheets are
// always in English, whatever the language of the screen.
#include "features/reports/report_defs.h"

namespace tamvio::features::reports {

const ExcelExport& gstExcel();
const ExcelExport& salesExcel();
const ExcelExport& purchasesExcel();
const ExcelExport& itemSalesExcel();

}  // namespace tamvio::features::reports
