/*
 * Takes a saved bill from print settings to paper, file or preview. The format is settled by
 * formatFor, which both the page size and the PDF go through, so the two agree. printBill then
 * either sends jobs straight to the chosen printer or hands over to printOrSave, which shows the
 * print dialog and may end in a saved file. The coroutines hold the screen in a QPointer and test
 * it after each wait before using it, while the context is held by reference and must outlive
 * them.
 */
#include "features/common/sharing/bill_printing.h"

#include <QCoro/QCoroFuture>
#include <QtCore/QPointer>

#include "app/providers/pool_work.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "data/repositories/bill_detail.h"
#include "features/common/sharing/save_or_share.h"
#include "l10n/areas/common_sharing.h"
#include "ui/message_bar.h"
#include "ui/question.h"
#include "ui/qt_text.h"

namespace tamvio::features::sharing {
namespace {

// Page sizes are in points, 72 to the inch of 25.4 mm, so the margin of 20 mm comes to about 56.7.
constexpr double kMillimetre = 72.0 / 25.4;
constexpr double kPageMargin = 20 * kMillimetre;

bool isRoll(BillFormat format) { return format == BillFormat::roll80 || format == BillFormat::roll58; }

void tell(QWidget* screen, app::PageContext& context, const std::string& text) {
  ui::showMessage(screen, context.texts(), ui::qtext(text));
}

}  // namespace

BillFormat formatFor(const BillDetail& bill, BillFormat format) {
  if (isRoll(format) && bill.summary.kind() != domain::documents::DocumentKind::sale) return BillFormat::a4;
  return format;
}

// The rolls are given by width alone, 72 mm (about 204.1 points) and 48 mm (about 136.1), with
// height and margin 0. A4 leaves the switch and takes the return at the end.
platform::PrintPage printPageFor(BillFormat format) {
  switch (format) {
    case BillFormat::a5: return {419.53, 595.28, kPageMargin};
    case BillFormat::roll80: return {72 * kMillimetre, 0, 0};
    case BillFormat::roll58: return {48 * kMillimetre, 0, 0};
    case BillFormat::a4: break;
  }
  return {595.28, 841.89, kPageMargin};
}

QString billFileName(const BillDetail& bill) {
  // A series prefix is typed by people (and comes in by sync): cleaned like any file name.
  return platform::cleanFileName(QString::fromStdString(bill.summary.billNumber) + ".pdf");
}

QByteArray billPdfFor(const BillPdfMakers& makers, const BillDetail& bill, const PrintSettings& settings,
                      bool allCopies) {
  // Resolved here again, so a caller may pass the settings as they are: a document that is no sale
  // gets the invoice layout even with a roll set.
  const BillFormat format = formatFor(bill, settings.format);
  if (isRoll(format)) return makers.receipt(bill, format, allCopies, settings.upiQr);
  return makers.invoice(bill, format, allCopies);
}

QCoro::Task<void> printOrSave(QWidget* screen, app::PageContext& context, std::function<QByteArray()> printed,
                              QString fileName, platform::PrintPage page, std::function<QByteArray()> saved) {
  QPointer<QWidget> guard(screen);
  const l10n::CommonSharingTexts& texts = context.texts();
  try {
    const platform::PrintOutcome outcome = context.services.print(guard, printed, fileName, page);
    if (outcome == platform::PrintOutcome::notPrinted && guard) tell(guard, context, texts.printFailed());
    // Only a missing printer leads on to the question; a printed job, a failed one already told
    // above, and a closed screen all end here.
    if (outcome != platform::PrintOutcome::noPrinter || !guard) co_return;
    auto asking = ui::ask(guard, {.key = "print-save-instead",
                                  .title = ui::qtext(texts.printNoPrinter()),
                                  .text = ui::qtext(texts.printSaveInstead()),
                                  .no = ui::qtext(texts.filesCancel()),
                                  .yes = ui::qtext(texts.saveAsPdf()),
                                  .yesByDefault = true});
    const bool save = co_await std::move(asking);
    // The screen may have closed while the question stood open.
    if (!save || !guard) co_return;
    // The bytes are made only now, after a yes, so a refused offer costs no layout.
    QCoro::Task<bool> saving = saveAs(guard, context, saved ? saved() : printed(), fileName);
    co_await saving;
  } catch (const platform::PrintServiceError&) {
    if (guard) tell(guard, context, texts.printFailed());
  } catch (...) {
    // With the screen gone the error is dropped, as there is nowhere left to show it.
    if (guard) ui::showError(guard, context.texts(), std::current_exception());
  }
}

QCoro::Task<void> printBill(QWidget* screen, app::PageContext& context, const BillPdfMakers& makers,
                            BillDetail bill) {
  QPointer<QWidget> guard(screen);
  // Copied before the first suspension: the workers lay the copies out with them, the caller's may be gone by then.
  const BillPdfMakers layouts = makers;
  try {
    const PrintSettings settings = co_await context.graph.printSettings().loaded();
    const platform::PrintPage page = printPageFor(formatFor(bill, settings.format));
    const QString job = billFileName(bill);
    // Direct printing needs both the switch and a chosen printer; with either missing, the print
    // dialog is used.
    if (settings.direct && settings.printerUrl) {
      const QString printer = QString::fromStdString(*settings.printerUrl);
      int refused = 0;
      // A setting of 0 still prints once. Each job holds every switched-on copy, so 2 here with
      // three copies switched on gives two jobs of three copies.
      for (int copy = 0; copy < std::max(1, settings.copies); ++copy) {
        // Laid out and sent from a worker: a printer that does not answer holds it, never the window.
        QFuture<platform::PrintOutcome> sending =
            app::onPool([services = &context.services, layouts, bill, settings, printer, job, page] {
              return services->printTo(printer, billPdfFor(layouts, bill, settings, true), job, page);
            });
        // Waiting inside the loop keeps the jobs in order, as the next is not laid out before this
        // one is answered.
        const platform::PrintOutcome outcome = co_await sending;
        // A job the printer did not take leaves the next ones to try; a failing service ends them.
        if (outcome != platform::PrintOutcome::printed) ++refused;
      }
      // One message covers all refusals: if the second of three jobs is refused, the third is
      // still sent and the user is told once, at the end.
      if (refused > 0 && guard) tell(guard, context, l10n::CommonSharingTexts::of(context.texts()).printFailed());
    } else {
      // Saved instead of printed, the file is the preview's: the first copy. It is
      // made after the question, so it holds its own copies of what it needs.
      const auto document = [&layouts, &bill, &settings] { return billPdfFor(layouts, bill, settings, true); };
      // document may refer to this coroutine's locals because they live until printing has been
      // awaited below.
      QCoro::Task<void> printing = printOrSave(guard, context, document, job, page, [layouts, bill, settings] {
        return billPdfFor(layouts, bill, settings);
      });
      co_await printing;
    }
  } catch (const platform::PrintServiceError&) {
    if (guard) tell(guard, context, l10n::CommonSharingTexts::of(context.texts()).printFailed());
  } catch (...) {
    if (guard) ui::showError(guard, context.texts(), std::current_exception());
  }
}

QCoro::Task<std::optional<std::any>> showAnyBillPreview(QWidget* screen, app::PageContext& context,
                                                        const BillPdfMakers& makers, BillDetail bill,
                                                        AnyPreviewActions actions, QString title,
                                                        std::optional<QString> hint, PdfViewFactory view) {
  QPointer<QWidget> guard(screen);
  // Not caught here: a failure to load the settings reaches whoever awaits the preview.
  const PrintSettings settings = co_await context.graph.printSettings().loaded();
  // Gives the same empty result that a caller must already handle, and no dialog is opened over a
  // closed screen.
  if (!guard) co_return std::nullopt;
  // Named, not temporaries of the awaited call: GCC 12 destroys those twice.
  PdfBytes firstCopy = [makers, bill = std::move(bill), settings] { return billPdfFor(makers, bill, settings); };
  QCoro::Task<std::optional<std::any>> showing = showAnyPdfPreview(
      guard, context, std::move(actions), "bill-preview-pdf", std::move(firstCopy), std::move(title),
      std::move(hint), std::move(view));
  co_return co_await showing;
}

}  // namespace tamvio::features::sharing
