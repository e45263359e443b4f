#include "data/bill_pdf/invoice_pdf.h"

#include "core/upi_link.h"
#include "print/print_error.h"

namespace tamvio::data::bill_pdf {

// In-progress placeholder, replaced by the page designs.
std::string InvoicePdf::build(const tamvio::print::Fonts&, const repositories::BillDetail&, domain::printing::BillFormat,
                              const InvoiceOptions&) {
  throw tamvio::print::PdfError("page bills are not laid out yet");
}

std::string InvoicePdf::fileName(const repositories::BillDetail& detail) { return detail.summary.billNumber + ".pdf"; }

std::optional<std::string> InvoicePdf::upiLink(const repositories::BillDetail& detail) {
  const auto& invoice = detail.summary.invoice;
  std::int64_t amount = detail.summary.duePaise();
  if (amount <= 0) amount = invoice.partyId ? 0 : invoice.totalPaise;
  if (amount <= 0 || invoice.status != "final") return std::nullopt;
  std::optional<std::string_view> upiId;
  if (detail.shop.upiId) upiId = *detail.shop.upiId;
  return core::upiPayLink(amount, detail.shop.name, upiId, detail.summary.billNumber);
}

}  // namespace tamvio::data::bill_pdf
