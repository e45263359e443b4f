/*
 * Maps a document kind to its usual printed heading through a fixed table, with the sale as the
 * one heading that depends on the GST mode.
 */
#include "features/settings/setup/document_names_form.h"

#include <array>
#include <utility>

namespace tamvio::features::setup {

std::string usualHeading(std::string_view kind, std::string_view gstMode) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> headings{{
      {"purchase", "PURCHASE BILL"},
      {"payment_in", "PAYMENT RECEIPT"},
      {"payment_out", "PAYMENT VOUCHER"},
      {"sale_order", "SALE ORDER"},
      {"purchase_order", "PURCHASE ORDER"},
      {"quotation", "QUOTATION"},
      {"proforma", "PROFORMA INVOICE"},
      {"delivery_challan", "DELIVERY CHALLAN"},
      {"credit_note", "CREDIT NOTE"},
      {"debit_note", "DEBIT NOTE"},
  }};
  for (const auto& [known, heading] : headings) {
    if (known == kind) return std::string(heading);
  }
  // Reached by "sale", which the table leaves out, and by any kind it does not know. An empty mode
  // gives "BILL OF SUPPLY".
  return gstMode == "regular" ? "TAX INVOICE" : "BILL OF SUPPLY";
}

}  // namespace tamvio::features::setup
