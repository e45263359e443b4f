/*
 * Turns one transfer and its prepared line texts into a report document with a single table,
 * prints it to PDF bytes in memory and offers them to save or share. `shareTransferSlip` drives
 * the steps and needs the business details to be loaded; `transferSlip` works from its arguments
 * alone, so the document can be built without a screen.
 */
#include "features/places/godowns/transfer_slip.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "core/date_text.h"
#include "features/places/godowns/place_rules.h"
#include "features/reports/report_writers.h"
#include "features/common/sharing/save_or_share.h"
#include "l10n/areas/places_godowns.h"
#include "platform/platform_services.h"

namespace tamvio::features::godowns {

domain::reports::ReportDoc transferSlip(const l10n::PlacesGodownsTexts& texts, const data::local::StockTransfer& transfer,
                                const std::vector<data::local::Godown>& godowns,
                                const std::vector<TransferLineText>& lines) {
  domain::reports::ReportDoc doc;
  doc.title = texts.transferSlip() + " " + transfer.number;
  doc.subtitle = core::DateText::shown(transfer.transferDate) + " \u00b7 " + texts.moveFrom() + ": " +
                 godownName(texts, godowns, transfer.fromGodownId) + " \u00b7 " + texts.transferTo() + ": " +
                 godownName(texts, godowns, transfer.toGodownId);
  domain::reports::ReportSection section;
  section.title = texts.bpProduct();
  // Four headers for the four cells of each row, in the same order; the detail column has no
  // heading.
  section.headers = {"#", texts.bpProduct(), "", texts.qty()};
  // Raised before use, so the first row is numbered 1.
  std::int64_t position = 0;
  for (const TransferLineText& line : lines) {
    namespace cells = domain::reports;
    section.rows.push_back({cells::NumberCell{++position}, cells::TextCell{line.item}, cells::TextCell{line.detail},
                            cells::TextCell{line.quantity}});
  }
  doc.sections.push_back(std::move(section));
  if (transfer.note && !transfer.note->empty()) doc.notes.push_back(*transfer.note);
  return doc;
}

QString transferSlipFileName(const std::string& number) {
  // The number alone is cleaned, so that the name keeps its extension whatever the number holds.
  return platform::cleanFileName(QString::fromStdString(number)) + QStringLiteral(".pdf");
}

// The transfer, godowns and lines are taken by value: they live in the coroutine across its wait,
// when the caller's own may be gone.
QCoro::Task<void> shareTransferSlip(QWidget* screen, app::PageContext& context, data::local::StockTransfer transfer,
                                    std::vector<data::local::Godown> godowns, std::vector<TransferLineText> lines) {
  const QPointer<QWidget> shown(screen);
  const auto& business = context.graph.views().business()->value().value();
  // Ends quietly both when no value has arrived and when the value holds no business.
  if (!business || !*business) co_return;
  const std::string pdf = reports::toPdf(transferSlip(context.texts(), transfer, godowns, lines),
                                         context.graph.printFonts(), **business);
  if (!shown) co_return;
  // `QByteArray` copies the bytes, so what is handed on does not depend on the local string.
  co_await sharing::saveOrShare(shown, context, QByteArray(pdf.data(), static_cast<qsizetype>(pdf.size())),
                                QStringLiteral("application/pdf"), transferSlipFileName(transfer.number));
}

}  // namespace tamvio::features::godowns
