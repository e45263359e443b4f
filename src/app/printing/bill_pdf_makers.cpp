/*
 * Turns the two bill layouts into functions that return a finished PDF as bytes. Each function
 * keeps its own copies of the font getter, time zone and picture reader, so the pair can outlive
 * the call that made it.
 */
#include "app/printing/bill_pdf_makers.h"

#include <string>

#include "data/bill_pdf/invoice_pdf.h"
#include "data/bill_pdf/receipt_pdf.h"

namespace tamvio::app {
namespace {

namespace pdf = data::bill_pdf;
using data::repositories::BillDetail;
using domain::printing::BillFormat;

// The length is passed because PDF data may hold zero bytes, where a plain C string would end.
// QByteArray copies the bytes, so the result outlives the string.
QByteArray bytesOf(const std::string& pdf) { return QByteArray(pdf.data(), static_cast<qsizetype>(pdf.size())); }

}  // namespace

BillPdfMakers billPdfMakers(std::function<const print::Fonts&()> fonts, core::LocalZone zone,
                            data::bill_pdf::StoredPicture picture) {
  return {
      [fonts, zone, picture](const BillDetail& bill, BillFormat format, bool allCopies, bool upiQr) {
        return bytesOf(pdf::ReceiptPdf::build(
            fonts(), bill, format,
            pdf::ReceiptOptions{.allCopies = allCopies, .upiQr = upiQr, .zone = zone, .picture = picture}));
      },
      [fonts, zone, picture](const BillDetail& bill, BillFormat format, bool allCopies) {
        return bytesOf(pdf::InvoicePdf::build(
            fonts(), bill, format, pdf::InvoiceOptions{.allCopies = allCopies, .zone = zone, .picture = picture}));
      },
  };
}

}  // namespace tamvio::app
