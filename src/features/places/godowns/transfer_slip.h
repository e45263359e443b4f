#pragma once
// The transfer slip: one transfer as a report document (title and number,
// date and places, one table of its lines, its note), printed through the
// report writers' PDF and handed to the person to share or save under the
// transfer's number, cleaned to one safe file name (numbers come from
// synced data).
#include <string>
#include <vector>

#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include "data/local/tables/godowns_table.h"
#include "data/local/tables/stock_transfers_table.h"
#include "features/places/godowns/transfer_lines.h"
#include "domain/reports/report_doc.h"

class QWidget;

namespace tamvio::app {
struct PageContext;
}
namespace tamvio::l10n {
class PlacesGodownsTexts;
}

namespace tamvio::features::godowns {

domain::reports::ReportDoc transferSlip(const l10n::PlacesGodownsTexts& texts, const data::local::StockTransfer& transfer,
                                const std::vector<data::local::Godown>& godowns,
                                const std::vector<TransferLineText>& lines);

// The number and ".pdf", as one file name that stays in its folder.
QString transferSlipFileName(const std::string& number);

// Builds the PDF and offers it; nothing when the screen went meanwhile.
QCoro::Task<void> shareTransferSlip(QWidget* screen, app::PageContext& context, data::local::StockTransfer transfer,
                                    std::vector<data::local::Godown> godowns, std::vector<TransferLineText> lines);

}  // namespace tamvio::features::godowns
