#pragma once
// The page-size bill (A4 or A5) of any document kind, in the design the
// firm's print setup names, and the services the other bill layouts share.
#include <optional>
#include <string>

#include "core/error_log.h"
#include "data/bill_pdf/stored_picture.h"
#include "data/repositories/bill_detail.h"
#include "domain/printing/print_setup.h"
#include "print/document.h"

namespace tamvio::data::bill_pdf {

struct InvoiceOptions {
  bool allCopies = false;  // one page set per switched-on copy label, not the first only
  std::optional<domain::printing::PrintSetup> setup = {};  // instead of the shop's stored one
  core::LocalZone zone = core::systemZone();
  StoredPicture picture = storedPng;
};

struct InvoicePdf {
  // The PDF's bytes. `BillFormat::a5` prints on A5; every other format on A4.
  static std::string build(const tamvio::print::Fonts& fonts, const repositories::BillDetail& detail,
                           domain::printing::BillFormat format = domain::printing::BillFormat::a4,
                           const InvoiceOptions& options = {});

  // The bill number followed by ".pdf".
  static std::string fileName(const repositories::BillDetail& detail);

  // The UPI link a printed bill carries as a QR code: for the money still due
  // on a final bill, or for the total of a paid counter sale (no party);
  // none for nothing to pay or a shop without a UPI id.
  static std::optional<std::string> upiLink(const repositories::BillDetail& detail);
};

}  // namespace tamvio::data::bill_pdf
