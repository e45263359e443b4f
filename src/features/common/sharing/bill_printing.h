#pragma once
// A saved bill on paper or on screen with this computer's print settings:
// the paper it prints on, its PDF (every copy for printing, the first for a
// preview), direct printing on the chosen printer or the print dialog, and
// the bill's preview dialog.
#include <any>
#include <functional>
#include <optional>

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include "app/printing/bill_pdf_makers.h"
#include "app/providers/print_settings.h"
#include "data/repositories/bill_detail.h"  // taken by value by the preview's template
#include "features/common/sharing/pdf_preview.h"
#include "platform/platform_services.h"

class QWidget;

namespace tamvio::features::sharing {

using app::BillFormat;
using app::PrintSettings;
using data::repositories::BillDetail;

// The application's are the provider graph's (ProviderGraph::billPdfMakers).
using app::BillPdfMakers;

// A roll holds only for a sale; any other document set to a roll prints on A4.
BillFormat formatFor(const BillDetail& bill, BillFormat format);
// The paper handed to the printing service for the format.
platform::PrintPage printPageFor(BillFormat format);
// The print job's name and the bill PDF's file name: the bill number and ".pdf".
QString billFileName(const BillDetail& bill);

// The bill's PDF in the format formatFor gives: every switched-on copy, or
// only the first (previews and shared files).
QByteArray billPdfFor(const BillPdfMakers& makers, const BillDetail& bill, const PrintSettings& settings,
                      bool allCopies = false);

// Prints through the print dialog, and says so in the screen's message bar
// when the printer did not take the document. On a computer with no printer
// it offers to save the document as a PDF file instead, through the
// save-file dialog: the bytes of `saved` (what the preview showed), or the
// printed ones when it is empty. Failures show on the screen while it is there.
QCoro::Task<void> printOrSave(QWidget* screen, app::PageContext& context, std::function<QByteArray()> printed,
                              QString fileName, platform::PrintPage page = {},
                              std::function<QByteArray()> saved = {});

// Prints directly on the chosen printer, `copies` jobs one after another,
// each laid out and sent from a worker thread, or through the print dialog. A failure, and a job the printer did not
// take, show in the screen's message bar while the screen is there.
QCoro::Task<void> printBill(QWidget* screen, app::PageContext& context, const BillPdfMakers& makers,
                            BillDetail bill);

QCoro::Task<std::optional<std::any>> showAnyBillPreview(QWidget* screen, app::PageContext& context,
                                                        const BillPdfMakers& makers, BillDetail bill,
                                                        AnyPreviewActions actions, QString title,
                                                        std::optional<QString> hint, PdfViewFactory view);

// The bill's first copy in the preview dialog (view key "bill-preview-pdf");
// none when the screen closed while the settings loaded.
template <typename T>
QCoro::Task<std::optional<T>> showBillPreview(QWidget* screen, app::PageContext& context,
                                              const BillPdfMakers& makers, BillDetail bill,
                                              PreviewActions<T> actions, QString title,
                                              std::optional<QString> hint = std::nullopt,
                                              PdfViewFactory view = billPdfView) {
  // A named task, not temporaries inside the awaited call: GCC 12 destroys those twice.
  QCoro::Task<std::optional<std::any>> showing =
      showAnyBillPreview(screen, context, makers, std::move(bill), anyActions<T>(std::move(actions)),
                         std::move(title), std::move(hint), std::move(view));
  std::optional<std::any> result = co_await showing;
  co_return fromAny<T>(std::move(result));
}

}  // namespace tamvio::features::sharing
