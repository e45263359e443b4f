#pragma once
// The layouts that make a bill's PDF, as printing, previewing and sharing a
// bill ask for them: the roll receipt and the page bill.
#include <functional>

#include <QtCore/QByteArray>

#include "core/error_log.h"
#include "data/bill_pdf/stored_picture.h"
#include "domain/printing/print_setup.h"

namespace tamvio::print {
class Fonts;
}
namespace tamvio::data::repositories {
struct BillDetail;
}

namespace tamvio::app {

// The roll receipt (format, every copy or the first, this computer's UPI QR
// choice) and the page bill (format, every copy or the first).
struct BillPdfMakers {
  std::function<QByteArray(const data::repositories::BillDetail&, domain::printing::BillFormat, bool allCopies,
                           bool upiQr)>
      receipt;
  std::function<QByteArray(const data::repositories::BillDetail&, domain::printing::BillFormat, bool allCopies)>
      invoice;
};

// Both layouts in the fonts `fonts` gives, asked for at each build (so that
// nothing is loaded before the first print), the bill's times in `zone`, the
// shop's logo and signature read by `picture`. The print setup is the shop's
// stored one.
BillPdfMakers billPdfMakers(std::function<const print::Fonts&()> fonts, core::LocalZone zone,
                            data::bill_pdf::StoredPicture picture);

}  // namespace tamvio::app
