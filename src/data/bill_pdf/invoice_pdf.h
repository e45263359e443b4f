#pragma once
// Services of the page-size bill that the other bill layouts share.
#include <optional>
#include <string>

#include "data/repositories/bill_detail.h"

namespace tamvio::data::bill_pdf {

struct InvoicePdf {
  // The UPI link a printed bill carries as a QR code: for the money still due
  // on a final bill, or for the total of a paid counter sale (no party);
  // none for nothing to pay or a shop without a UPI id.
  static std::optional<std::string> upiLink(const repositories::BillDetail& detail);
};

}  // namespace tamvio::data::bill_pdf
