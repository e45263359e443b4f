#pragma once
// The receipt of a sale for a thermal roll printer: one narrow column as long
// as its content, one page per printed copy, laid out from the bill's print
// read-model made for rolls, so the roll part of the print setup (design,
// bold, extra feed, switches) applies.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/error_log.h"
#include "data/repositories/bill_detail.h"
#include "domain/printing/print_setup.h"
#include "print/document.h"
#include "print/picture.h"

namespace tamvio::data::bill_pdf {

// A stored picture (Base64 text) made printable; raises for text that is not
// Base64 or bytes that are not a picture.
using StoredPicture = std::function<tamvio::print::Picture(std::string_view base64)>;

// Stored PNG pictures; PictureError for anything else. The application passes
// its own reader, which also takes JPEG.
tamvio::print::Picture storedPng(std::string_view base64);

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
