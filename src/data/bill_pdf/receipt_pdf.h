#pragma once
// The receipt of a sale for a thermal roll printer: one narrow column as long
// as its content, one page per printed copy, laid out from the bill's print
// read-model made for rolls, so the roll part of the print setup (design,
// bold, extra feed, switches) applies.
#include <optional>
#include <string>

#include "core/error_log.h"
#include "data/bill_pdf/stored_picture.h"
#include "data/repositories/bill_detail.h"
#include "domain/printing/print_setup.h"
#include "print/document.h"

namespace tamvio::data::bill_pdf {

struct ReceiptOptions {
  bool allCopies = false;  // one page per switched-on copy label, not the first only
  std::optional<domain::printing::PrintSetup> setup = {};  // instead of the shop's stored one
  bool upiQr = true;  // this computer allows the UPI QR code
  core::LocalZone zone = core::systemZone();  // the time of day the bill was made
  StoredPicture picture = storedPng;
};

struct ReceiptPdf {
  // The PDF's bytes. `BillFormat::roll58` prints the narrow roll; every other
  // format the 80 mm roll.
  static std::string build(const tamvio::print::Fonts& fonts, const repositories::BillDetail& detail,
                           domain::printing::BillFormat format, const ReceiptOptions& options = {});
};

}  // namespace tamvio::data::bill_pdf
