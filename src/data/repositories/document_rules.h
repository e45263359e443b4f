#pragma once
// Rules that making a bill and the other document actions share: the rights
// a document kind needs and the tax context of a document.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/local/records/invoice_record.h"
#include "data/local/sql/connection.h"
#include "data/local/tables/invoice_lines_table.h"
#include "data/repositories/bill_input.h"
#include "domain/tax/gst_mode.h"
#include "domain/tax/tax_context.h"

namespace tamvio::domain::tax {
struct InvoiceResult;
}

namespace tamvio::data::repositories {

// "purchase", "purchase_order" and "debit_note" need "purchases";
// "quotation", "proforma" and "sale_order" "orders" or "billing"; any other
// kind "billing".
std::vector<std::string> rightsFor(std::string_view kind);
// The rights of which one lets a user look at documents of the kind, in
// their list and one by one: "purchases" for the supplier side; "orders" or
// "billing" for quotations, proformas and sale orders; "billing" or
// "reports" for credit notes; "billing" for delivery challans; "billing",
// "collection" or "reports" for sales and any other kind.
std::span<const std::string_view> viewRightsFor(std::string_view kind);

using domain::tax::TaxContext;

// The document's tax context from the stored rows: the business row (it must
// exist), the firm's row and the party's (domain::tax::taxContextOf).
TaxContext taxContext(sql::Connection& connection, const std::optional<std::string>& partyId,
                      const std::optional<std::string>& firmId, const std::optional<std::string>& placeOfSupply);

// The payload lines of a document: each line with its tax result; a line
// without an id gets a new time-ordered one.
std::vector<local::records::InvoiceLineRecord> lineRecords(const std::vector<BillLine>& lines,
                                                           const domain::tax::InvoiceResult& result);

// A new line that takes over a saved line (an order line billed, a bill line
// returned): item, name, unit, HSN/SAC, price, tax, unit size, batch and
// details copied (none stays none, an empty text gives an empty object); the
// saved line as its source; no id, quantity, discount or serials yet.
BillLine lineFrom(const local::InvoiceLine& saved);

}  // namespace tamvio::data::repositories
